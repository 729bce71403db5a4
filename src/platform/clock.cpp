#include "platform/clock.h"

#include <ctime>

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
  long bias = 0;
  _get_timezone(&bias);  // seconds west of UTC, without daylight saving
  long dst = 0;
  if (tm.tm_isdst > 0) _get_dstbias(&dst);
  t.utcOffsetMinutes = static_cast<int>(-(bias + dst) / 60);
#else
  t.utcOffsetMinutes = static_cast<int>(tm.tm_gmtoff / 60);
#endif
  return t;
}

}  // namespace fileroll
