/*
 * Checks how ExpandTemplate turns the macros of a template line into text, with the clock and free
 * space fixed so that the results can be literals. A test passes a line, a macro set (EndMacros or
 * HeaderMacros) and a MacroValues made of the platform and, where needed, the file and byte
 * totals. The set decides which macros are known; an unknown one stays in the line as it stood.
 */
#include <gtest/gtest.h>

#include "report/template.h"
#include "report_fixture.h"

namespace fileroll {
namespace {

std::unique_ptr<testing::ClockEnv> FixedPlatform(int weekday) {
  auto env = std::make_unique<testing::ClockEnv>();
  // The weekday is captured by value because the clock runs after this function has returned.
  env->clock = [weekday] {
    LocalTime t = testing::FixedTime();
    t.weekday = weekday;
    return t;
  };
  env->freeSpace = testing::FixedFreeSpace;
  return env;
}

TEST(ExpandTemplate, MacrosOfTheClosingTemplate) {
  // 245 characters leave room for 10 more: the last case keeps "1,234,567," of the 13-character
  // number, so the result ends at 255.
  const std::string x245(245, 'x');
  struct Case {
    std::string line;
    std::int64_t files, bytes;
    std::string expanded;
  } cases[] = {
      {"Made @@@@@@DATE @@@@TIME.", 0, 0, "Made 06/03/2024 09:05:07."},
      {"@@@@DATE has four @ only", 0, 0, "@@@@DATE has four @ only"},
      {"[@@@@DAYWK1][@@@@DAYWK2]", 0, 0, "[Wednesday ][Wednesday]"},
      {"@@@@DAYWK2@@@@TIME", 0, 0, "Wednesday09:05:07"},
      {"@@@@@@TIME keeps its two extra @", 0, 0, "@@09:05:07 keeps its two extra @"},
      {"@@@@time", 0, 0, "@@@@time"},
      {"[@@@@FSIZE1]", 0, 1234567, "[1,234,567 ]"},
      {"[@@@@FSIZE1]", 0, 1234567890, "[1,234,567,890]"},
      {"[@@@@FILES1]", 12345678, 0, "[12,345,678]"},
      {"[@@@@FILES1]", 123456789, 0, "[123,456,789]"},
      {"[@@@@FSIZE2]", 0, 1234567890, "[1,234,567,890]"},
      {"[@@@@FSIZE2]", 0, 3221225472, "[3,221,225,472]"},
      {"[@@@@FSIZE2]", 0, -100000, "[-,100,000]"},
      {"[@@@@FILES1][@@@@FILES2]", 12, 0, "[12        ][12]"},
      {"[@@@@DISK1c][@@@@DISK2C]", 0, 0, "[2,048     ][2,048]"},
      {"[@@@@DISK2@]", 0, 0, "[1,024,000]"},
      {"[@@@@DISK11][@@@@DISK2z]", 0, 0, "[0         ][0]"},
      {"free @@@@DISK2", 0, 0, "free 1,024,000"},
      {"ends in a macro @@@@TIME", 0, 0, "ends in a macro 09:05:07"},
      {"@", 0, 0, "@"},
      {"\x8D\xE0", 0, 0, "Hp"},
      {x245 + "@@@@FSIZE2", 0, 1234567890, x245 + "1,234,567,"},
  };
  const auto platform = FixedPlatform(3);
  for (const Case& c : cases) {
    // DISK takes the character after it as its argument: "c" and "C" both give 2,048, and with
    // nothing after it the result is that of "@". The forms ending in 1 pad to 10 characters, as
    // in "Wednesday " or "12        ", and let a longer number run over.
    EXPECT_EQ(ExpandTemplate(c.line, EndMacros(), MacroValues{*platform, c.files, c.bytes}),
              c.expanded)
        << c.line;
  }
}

TEST(ExpandTemplate, OpeningTemplateKnowsDateTimeAndWeekdayOnly) {
  const auto monday = FixedPlatform(1);
  const MacroValues values{*monday, 12, 1234567};
  EXPECT_EQ(ExpandTemplate("@@@@DAYWK1|@@@@DAYWK2|@@@@TIME", HeaderMacros(), values),
            "Monday    |Monday|09:05:07");
  // The character after DISK must survive too, as the macro is not taken at all.
  const std::string totals = "@@@@FSIZE1 @@@@FSIZE2 @@@@FILES1 @@@@FILES2 @@@@DISK1@ @@@@DISK2c";
  EXPECT_EQ(ExpandTemplate(totals, HeaderMacros(), values), totals);
}

// The soft letters of CP866 are mapped only where the report's set asks.
TEST(ExpandTemplate, SoftLettersAreMappedUnlessTheSetKeepsThem) {
  const auto monday = FixedPlatform(1);
  const MacroValues values{*monday};
  EXPECT_EQ(ExpandTemplate("\x8D\xE0 @@@@TIME", HeaderMacros(), values), "Hp 09:05:07");
  EXPECT_EQ(ExpandTemplate("\x8D\xE0 @@@@TIME", HeaderMacros(), values, false), "\x8D\xE0 09:05:07");
}

// The date, time and weekday are read anew at every macro.
TEST(ExpandTemplate, ClockIsReadAtEveryMacro) {
  int calls = 0;
  testing::ClockEnv ticking;
  ticking.clock = [&calls] {
    LocalTime t = testing::FixedTime();
    // The first read gives second 0 and the next 1, so a time kept from the first macro would show
    // 09:05:00 twice.
    t.second = calls++;
    return t;
  };
  EXPECT_EQ(ExpandTemplate("@@@@TIME @@@@TIME", HeaderMacros(), MacroValues{ticking}),
            "09:05:00 09:05:01");
}

}  // namespace
}  // namespace fileroll
