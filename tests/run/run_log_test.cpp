/*
 * Pins the exact text of a log line, field by field: the mark, the date and time, the program tag
 * and the message.
 */
#include <gtest/gtest.h>

#include "run/run_log.h"

namespace fileroll {
namespace {

TEST(RunLog, LinesAreInTheFtnToolsStyle) {
  LocalTime t;
  t.year = 2026;
  t.month = 12;
  t.day = 5;
  t.hour = 9;
  t.minute = 15;
  t.second = 3;
  EXPECT_EQ(LogLine(' ', t, "reported 13 files in 5 areas"),
            "  05 Dec 26 09:15:03 FROLL reported 13 files in 5 areas\n");
  // The year keeps its last two digits, zero-padded: 2000 gives 00.
  t.month = 1;
  t.year = 2000;
  EXPECT_EQ(LogLine('!', t, "x"), "! 05 Jan 00 09:15:03 FROLL x\n");
}

}  // namespace
}  // namespace fileroll
