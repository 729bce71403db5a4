/*
 * Checks how a Status carries its code, its message of the form "name: reason" and the reason
 * alone, and what copies, About and Of make of them. FILEROLL_TRY is tested through a helper
 * function, because it returns from the function it stands in.
 */
#include "base/status.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace fileroll {
namespace {

TEST(Status, OkHoldsNothing) {
  const Status ok = Status::Ok();
  EXPECT_TRUE(ok.ok());
  EXPECT_EQ(ok.code(), Status::Code::kOk);
  EXPECT_FALSE(ok.IsAbsent());
  EXPECT_EQ(ok.message(), "");
  EXPECT_EQ(ok.reason(), "");
  // Adding context to an ok status leaves it ok, so a caller may do so without testing first.
  EXPECT_TRUE(ok.About("cannot write report ").ok());
  EXPECT_TRUE(ok.Of("other.txt").ok());
}

TEST(Status, AFailureKeepsItsCodeAndTextsThroughCopiesAboutAndOf) {
  const struct {
    Status status;
    Status::Code code;
    bool absent;
    std::string message;
  } cases[] = {
      {Status::NotFound("a.tic", "gone"), Status::Code::kNotFound, true, "a.tic: gone"},
      {Status::FromErrno("a.tic", ENOTDIR), Status::Code::kNotFound, true, "a.tic: " + std::string(std::strerror(ENOTDIR))},
      {Status::NotRegular("files/"), Status::Code::kNotRegular, true, "files/: not a regular file"},
      {Status::Locked("fileroll.dup"), Status::Code::kLocked, false, "fileroll.dup: locked by another run"},
      {Status::FromErrno("fileroll.dup", EIO), Status::Code::kFailed, false, "fileroll.dup: " + std::string(std::strerror(EIO))},
  };
  for (const auto& c : cases) {
    // The reason is what follows the first ": ", so "a.tic: gone" gives "gone".
    const std::string reason = c.message.substr(c.message.find(": ") + 2);
    // Starts with another failure so that the assignment has to replace texts already held.
    Status assigned = Status::Failed("other", "reason");
    assigned = c.status;
    for (const Status& status : {c.status, Status(c.status), assigned}) {
      EXPECT_FALSE(status.ok()) << c.message;
      EXPECT_EQ(status.code(), c.code) << c.message;
      EXPECT_EQ(status.IsAbsent(), c.absent) << c.message;
      EXPECT_EQ(status.message(), c.message);
      EXPECT_EQ(status.reason(), reason) << c.message;
    }
    const Status about = c.status.About("cannot write report ");
    EXPECT_EQ(about.message(), "cannot write report " + c.message);
    EXPECT_EQ(about.reason(), reason) << c.message;
    EXPECT_EQ(about.code(), c.code) << c.message;
    // Of replaces the name and About goes before the whole message: from "a.tic: gone", Of makes
    // "report.txt: gone" and About makes "cannot write report a.tic: gone".
    const Status of = c.status.Of("report.txt");
    EXPECT_EQ(of.message(), "report.txt: " + reason);
    EXPECT_EQ(of.code(), c.code) << c.message;
    EXPECT_EQ(c.status.message(), c.message) << "the original stays as it was";
  }
}

// A failed held returns at the first FILEROLL_TRY and leaves *reached untouched; an ok one passes
// both.
Status Tried(const Status& held, bool* reached) {
  FILEROLL_TRY(held);
  FILEROLL_TRY(Status::Ok());
  *reached = true;
  return Status::Ok();
}

TEST(Status, TryReturnsAFailureAndGoesOnWhenOk) {
  bool reached = false;
  EXPECT_EQ(Tried(Status::Failed("a.tic", "broken"), &reached).message(), "a.tic: broken");
  EXPECT_FALSE(reached);
  EXPECT_TRUE(Tried(Status::Ok(), &reached).ok());
  EXPECT_TRUE(reached);
}

}  // namespace
}  // namespace fileroll
