/*
 * Turns configuration lines into packet settings and those settings into a post, and checks the
 * result of both steps. Lines go one by one through ApplyPacketSettingLine into a PacketSettings,
 * which keeps the text and which keys were given; CheckPacketSettings then validates it and fills
 * the Post and the message size, or returns a message naming the key at fault. Apply uses just the
 * lines of a case, while Valid adds the required keys after them.
 */
#include "config/packet_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fileroll {
namespace {

PacketSettings Apply(const std::vector<std::string>& lines) {
  PacketSettings s;
  for (const std::string& line : lines) ApplyPacketSettingLine(s, line);
  return s;
}

// A post that passes the check, with `lines` read before the usual ones.
PacketSettings Valid(std::vector<std::string> lines) {
  // Because the first line of a key wins, a caller's own ECHO or ADDRESS would take precedence
  // over these.
  for (const char* line : {"PKTDIR /var/spool/ftn/local", "ECHO NEWFILES", "ADDRESS 2:5020/1234"}) {
    lines.push_back(line);
  }
  return Apply(lines);
}

TEST(PacketSettings, KeysInAnyCaseTextValuesAsGiven) {
  const PacketSettings s = Apply({
      "  pktdir   /var/spool/ftn/Local In  ",
      "Echo R50.NewFiles",
      "FROM  Vasya  Pupkin ",
      "FROM Second Value",
      "subject \xAD\xAE\xA2\xEB\xA5 @@@@date",
      "ORIGIN",
      "TOX nobody",
      "MSGSIZE\t9000",
  });
  EXPECT_EQ(s.pktDir, "/var/spool/ftn/Local In");
  EXPECT_EQ(s.echo, "R50.NewFiles");
  EXPECT_EQ(s.from, "Vasya  Pupkin");  // the first line of a key wins
  EXPECT_EQ(s.subject, "\xAD\xAE\xA2\xEB\xA5 @@@@date");
  EXPECT_EQ(s.to, "All");               // TOX is no key
  EXPECT_EQ(s.msgSize, "14000");        // only the blank separates a key
  // A key without a value still counts as given, which tells an empty origin from one never set.
  EXPECT_TRUE(s.WasGiven(PacketKey::kOrigin));
  EXPECT_EQ(s.origin, "");
  EXPECT_FALSE(s.WasGiven(PacketKey::kTo));
  EXPECT_TRUE(s.Enabled());
  // ECHO and ADDRESS alone do not enable posting, and PKTDIRX must not match as PKTDIR.
  EXPECT_FALSE(Apply({"ECHO X", "ADDRESS 2:5020/1234", "PKTDIRX y"}).Enabled());
}

TEST(PacketSettings, CheckedPostGetsDefaultsAndFieldsCutToSize) {
  Post post;
  std::size_t msgSize = 0;
  ASSERT_TRUE(CheckPacketSettings(Valid({}), &post, &msgSize).ok());
  EXPECT_EQ(FormatFtnAddress(post.address), "2:5020/1234");
  EXPECT_EQ(post.echo, "NEWFILES");
  EXPECT_EQ(post.from, "FileRoll");
  EXPECT_EQ(post.to, "All");
  EXPECT_EQ(post.subject, "New files");
  EXPECT_EQ(post.origin, "FileRoll");
  EXPECT_EQ(post.password, "");
  EXPECT_EQ(msgSize, 14000u);

  const std::string name(40, 'n');
  const std::string subject(80, 's');
  // Names of 40 bytes are cut to 35 and the subject of 80 to 71, while the password of 8 bytes and
  // the size 4096 sit exactly on their limits.
  ASSERT_TRUE(CheckPacketSettings(Valid({"FROM " + name, "TO " + name, "SUBJECT " + subject,
                                         "PKTPASSWORD 12345678", "MSGSIZE 4096"}),
                                  &post, &msgSize)
                  .ok());
  EXPECT_EQ(post.from, name.substr(0, 35));
  EXPECT_EQ(post.to, name.substr(0, 35));
  EXPECT_EQ(post.subject, subject.substr(0, 71));
  EXPECT_EQ(post.origin, name);  // the FROM value, not cut to the field
  EXPECT_EQ(post.password, "12345678");
  EXPECT_EQ(msgSize, 4096u);

  ASSERT_TRUE(CheckPacketSettings(Valid({"ORIGIN Moscow, Russia", "MSGSIZE 65000"}), &post, &msgSize)
                  .ok());
  EXPECT_EQ(post.origin, "Moscow, Russia");
  EXPECT_EQ(msgSize, 65000u);
}

TEST(PacketSettings, FailuresNameTheKey) {
  struct Case {
    std::vector<std::string> lines;
    std::string message;
  } cases[] = {
      {{"PKTDIR"}, "fileroll.cfg: PKTDIR has no folder"},
      {{"PKTDIR /in", "ADDRESS 2:5020/1234"}, "fileroll.cfg: ECHO is required with PKTDIR"},
      {{"PKTDIR /in", "ECHO   ", "ADDRESS 2:5020/1234"}, "fileroll.cfg: ECHO is required with PKTDIR"},
      {{"PKTDIR /in", "ECHO NEW FILES"}, "fileroll.cfg: ECHO \"NEW FILES\" is not one word"},
      {{"PKTDIR /in", "ECHO NEWFILES"}, "fileroll.cfg: ADDRESS is required with PKTDIR"},
      {{"PKTDIR /in", "ECHO NEWFILES", "ADDRESS 2:5020"},
       "fileroll.cfg: ADDRESS \"2:5020\" is not zone:net/node[.point]"},
      {{"PKTDIR /in", "ECHO NEWFILES", "ADDRESS 2:5020/1234@fidonet"},
       "fileroll.cfg: ADDRESS \"2:5020/1234@fidonet\" is not zone:net/node[.point]"},
  };
  // Apply rather than Valid, since the usual lines would supply the key a case leaves out. Where
  // several keys are wrong the order shows: "ECHO NEW FILES" without an ADDRESS is reported for
  // ECHO.
  for (const Case& c : cases) {
    Post post;
    std::size_t msgSize = 0;
    EXPECT_EQ(CheckPacketSettings(Apply(c.lines), &post, &msgSize).message(), c.message);
  }
  // One below and one above the range, a number with a trailing letter, and an empty value, which
  // fails instead of falling back to 14000.
  const struct {
    const char* line;
    const char* shown;
  } sizes[] = {{"MSGSIZE 4095", "4095"}, {"MSGSIZE 65001", "65001"}, {"MSGSIZE 14k", "14k"},
               {"MSGSIZE", ""}};
  for (const auto& c : sizes) {
    Post post;
    std::size_t msgSize = 0;
    EXPECT_EQ(CheckPacketSettings(Valid({c.line}), &post, &msgSize).message(),
              std::string("fileroll.cfg: MSGSIZE \"") + c.shown + "\" is not a number from 4096 to 65000");
  }
  // Nine bytes are refused, not cut as a long name is.
  Post post;
  std::size_t msgSize = 0;
  // The password itself stays out of the message.
  EXPECT_EQ(CheckPacketSettings(Valid({"PKTPASSWORD 123456789"}), &post, &msgSize).message(),
            "fileroll.cfg: PKTPASSWORD is longer than 8 bytes");
}

}  // namespace
}  // namespace fileroll
