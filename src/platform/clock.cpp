/*
 * Breaks one reading of the system time into local calendar fields and adds the offset from UTC.
 */
#include "platform/clock.h"

#include <ctime>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fileroll {

LocalTime SystemLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
#ifdef _WIN32
  localtime_s(&tm, &now);
#else
  localtime_r(&now, &tm);
#endif
  LocalTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  t.weekday = tm.tm_wday;
#ifdef _WIN32
  TIME_ZONE_INFORMATION zone{};
  const DWORD mode = GetTimeZoneInformation(&zone);
  long bias = zone.Bias;  // minutes west of UTC
  if (mode == TIME_ZONE_ID_DAYLIGHT) bias += zone.DaylightBias;
  if (mode == TIME_ZONE_ID_STANDARD) bias += zone.StandardBias;
  // Bias is UTC minus local time, hence the sign: -60 and a daylight bias of -60 give 120.
  t.utcOffsetMinutes = static_cast<int>(-bias);
#else
  // Seconds east of UTC: 19800 gives 330.
  t.utcOffsetMinutes = static_cast<int>(tm.tm_gmtoff / 60);
#endif
  return t;
}

}  // namespace fileroll
