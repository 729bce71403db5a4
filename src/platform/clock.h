// The wall clock, behind a function that tests can replace.
#pragma once

#include <functional>

namespace fileroll {

struct LocalTime {
  int year = 1970;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;
  int second = 0;
  int weekday = 4;  // 0 = Sunday
  int utcOffsetMinutes = 0;  // local time minus UTC
};

using Clock = std::function<LocalTime()>;

// The system's local date and time at the moment of the call.
LocalTime SystemLocalTime();

}  // namespace fileroll
