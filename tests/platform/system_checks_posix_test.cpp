// The system's answers that no fake gives: whether a folder takes new
// files, and the local time with its offset from UTC in the zone of TZ.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/clock.h"
#include "platform/env.h"
#include "test_support.h"

namespace fileroll {
namespace {

using Code = Status::Code;

TEST(SystemEnv, OnlyAFolderThatTakesNewFilesIsWritable) {
  testing::TempDir dir;
  testing::WriteFile(dir / "notes.txt", "x");
  testing::MakeDir(dir / "pkt");
  testing::MakeDir(dir / "closed");
  // Mode 0555 leaves the folder readable but takes away the right to create entries in it. Root
  // passes such checks, which is why the expected code for "closed/" depends on geteuid().
  ASSERT_EQ(chmod((dir / "closed").c_str(), 0555), 0);
  const struct {
    std::string path;
    Code code;
    std::string reason;  // after the path and ": "
  } cases[] = {
      {dir / "pkt", Code::kOk, ""},
      {dir / "pkt/", Code::kOk, ""},
      {dir / "notes.txt", Code::kNotFound, "Not a directory"},
      {dir / "missing/", Code::kNotFound, "No such file or directory"},
      {dir / "closed/", geteuid() == 0 ? Code::kOk : Code::kFailed, "Permission denied"},
      {std::string("pk\0t", 4), Code::kNotFound, "No such file or directory"},
  };
  Env& env = SystemEnv();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const Status checked = env.CheckWritableFolder(c.path);
    EXPECT_EQ(checked.code(), c.code) << checked.message();
    if (c.code != Code::kOk) {
      // The path stands in the message just as it was given, a trailing slash or an embedded NUL
      // included.
      EXPECT_EQ(checked.message(), c.path + ": " + c.reason);
    }
  }
}

TEST(SystemClock, GivesTheLocalTimeOfTheZoneWithItsOffset) {
  const char* const was = std::getenv("TZ");
  // Copied because the setenv calls below may replace the storage that getenv points to. After
  // them `was` only tells whether TZ was set.
  const std::string saved = was != nullptr ? was : "";
  const struct {
    const char* tz;  // POSIX zones count west of Greenwich
    int offsetMinutes;
  } zones[] = {{"UTC0", 0}, {"MSK-3", 180}, {"IST-5:30", 330}, {"NST+3:30", -210}};
  for (const auto& zone : zones) {
    SCOPED_TRACE(zone.tz);
    setenv("TZ", zone.tz, 1);
    // localtime_r need not read TZ again by itself, so the new zone is taken up here, before
    // either time is made.
    tzset();
    const std::time_t before = std::time(nullptr);
    const LocalTime t = SystemLocalTime();
    std::tm expected{};
    localtime_r(&before, &expected);
    EXPECT_EQ(t.utcOffsetMinutes, zone.offsetMinutes);
    // The offset does not hang on the minute, but the fields below do: with `before` at 12:00:59
    // and this call at 12:01:00 they could rightly differ.
    if (std::time(nullptr) / 60 != before / 60) continue;  // a minute passed between the two
    EXPECT_EQ(t.year, expected.tm_year + 1900);
    EXPECT_EQ(t.month, expected.tm_mon + 1);
    EXPECT_EQ(t.day, expected.tm_mday);
    EXPECT_EQ(t.hour, expected.tm_hour);
    EXPECT_EQ(t.minute, expected.tm_min);
    EXPECT_EQ(t.weekday, expected.tm_wday);
  }
  // An empty TZ is not the same as an unset one, so each is put back as it was.
  if (was != nullptr) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
}  // namespace fileroll
