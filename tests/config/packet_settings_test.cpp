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
  EXPECT_TRUE(s.WasGiven(PacketKey::kOrigin));
  EXPECT_EQ(s.origin, "");
  EXPECT_FALSE(s.WasGiven(PacketKey::kTo));
  EXPECT_TRUE(s.Enabled());
  EXPECT_FALSE(Apply({"ECHO X", "ADDRESS 2:5020/1234", "PKTDIRX y"}).Enabled());
}

TEST(PacketSettings, CheckedPostGetsDefaultsAndFieldsCutToSize) {
  Post post;
  std::size_t msgSize = 0;
  ASSERT_TRUE(CheckPacketSettings(Valid({}), Charset::kCp866, &post, &msgSize).ok());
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
  ASSERT_TRUE(CheckPacketSettings(Valid({"FROM " + name, "TO " + name, "SUBJECT " + subject,
                                         "PKTPASSWORD 12345678", "MSGSIZE 4096"}),
                                  Charset::kCp866, &post, &msgSize)
                  .ok());
  EXPECT_EQ(post.from, name.substr(0, 35));
  EXPECT_EQ(post.to, name.substr(0, 35));
  EXPECT_EQ(post.subject, subject.substr(0, 71));
  EXPECT_EQ(post.origin, name);  // the FROM value, not cut to the field
  EXPECT_EQ(post.password, "12345678");
  EXPECT_EQ(msgSize, 4096u);

  ASSERT_TRUE(CheckPacketSettings(Valid({"ORIGIN Moscow, Russia", "MSGSIZE 65000"}), Charset::kCp866, &post,
                                  &msgSize)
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
      // crashmail keeps 79 bytes of a tag: a longer one could land in another echo.
      {{"PKTDIR /in", "ECHO " + std::string(80, 'E'), "ADDRESS 2:5020/1234"},
       "fileroll.cfg: ECHO is longer than 79 bytes"},
  };
  for (const Case& c : cases) {
    Post post;
    std::size_t msgSize = 0;
    EXPECT_EQ(CheckPacketSettings(Apply(c.lines), Charset::kCp866, &post, &msgSize).message(), c.message);
  }
  const struct {
    const char* line;
    const char* shown;
  } sizes[] = {{"MSGSIZE 4095", "4095"}, {"MSGSIZE 65001", "65001"}, {"MSGSIZE 14k", "14k"},
               {"MSGSIZE", ""}};
  for (const auto& c : sizes) {
    Post post;
    std::size_t msgSize = 0;
    EXPECT_EQ(CheckPacketSettings(Valid({c.line}), Charset::kCp866, &post, &msgSize).message(),
              std::string("fileroll.cfg: MSGSIZE \"") + c.shown + "\" is not a number from 4096 to 65000");
  }
  Post post;
  std::size_t msgSize = 0;
  // The password itself stays out of the message.
  EXPECT_EQ(CheckPacketSettings(Valid({"PKTPASSWORD 123456789"}), Charset::kCp866, &post, &msgSize).message(),
            "fileroll.cfg: PKTPASSWORD is longer than 8 bytes");
}

// With announce groups that post, PKTDIR needs no node-wide ECHO; every
// other check stays.
TEST(PacketSettings, AnOptionalEchoMayBeMissingButNotBad) {
  const struct {
    std::vector<std::string> lines;
    std::string message;
  } cases[] = {
      {{"PKTDIR /in", "ADDRESS 2:5020/1234"}, ""},
      {{"PKTDIR /in", "ECHO", "ADDRESS 2:5020/1234"}, ""},
      {{"PKTDIR /in", "ECHO NEW FILES", "ADDRESS 2:5020/1234"}, "fileroll.cfg: ECHO \"NEW FILES\" is not one word"},
      {{"PKTDIR /in"}, "fileroll.cfg: ADDRESS is required with PKTDIR"},
  };
  for (const auto& c : cases) {
    Post post;
    std::size_t msgSize = 0;
    EXPECT_EQ(CheckPacketSettings(Apply(c.lines), Charset::kCp866, &post, &msgSize, true).message(), c.message);
    if (c.message.empty()) {
      EXPECT_EQ(post.echo, "");
    }
  }
}

// The post checked with `lines` for a report in `charset`.
Post Checked(const std::vector<std::string>& lines, Charset charset) {
  Post post;
  std::size_t msgSize = 0;
  EXPECT_TRUE(CheckPacketSettings(Valid(lines), charset, &post, &msgSize).ok());
  return post;
}

// Valid UTF-8 with a letter beyond ASCII was typed in a UTF-8 editor and is
// converted to the report's set; any other text is taken as written in it.
TEST(PacketSettings, TextsTypedInUtf8AreWrittenInTheReportsSet) {
  const std::string utf8 = "Служба файлов";
  const struct {
    std::string typed;
    Charset charset;
    std::string expected;
  } cases[] = {
      {utf8, Charset::kCp866, "\x91\xAB\xE3\xA6\xA1\xA0 \xE4\xA0\xA9\xAB\xAE\xA2"},
      {utf8, Charset::kKoi8r, "\xF3\xCC\xD5\xD6\xC2\xC1 \xC6\xC1\xCA\xCC\xCF\xD7"},
      {utf8, Charset::kCp1251, "\xD1\xEB\xF3\xE6\xE1\xE0 \xF4\xE0\xE9\xEB\xEE\xE2"},
      {utf8, Charset::kUtf8, utf8},
      {"\x91\xAB\xE3\xA6\xA1\xA0", Charset::kCp866, "\x91\xAB\xE3\xA6\xA1\xA0"},  // CP866 as typed
      {"\xF3\xCC\xD5\xD6\xC2\xC1", Charset::kKoi8r, "\xF3\xCC\xD5\xD6\xC2\xC1"},  // KOI8-R as typed
      {"\x91\xAB\xE3\xA6\xA1\xA0", Charset::kUtf8, "\x91\xAB\xE3\xA6\xA1\xA0"},
      {"Plain ASCII", Charset::kKoi8r, "Plain ASCII"},
  };
  for (const auto& c : cases) {
    const Post post = Checked({"FROM " + c.typed, "TO " + c.typed, "SUBJECT " + c.typed}, c.charset);
    EXPECT_EQ(post.from, c.expected) << c.typed;
    EXPECT_EQ(post.to, c.expected) << c.typed;
    EXPECT_EQ(post.subject, c.expected) << c.typed;
    EXPECT_EQ(post.origin, c.expected) << c.typed;  // FROM's, when ORIGIN is not given
    EXPECT_EQ(post.charset, c.charset);
    EXPECT_EQ(Checked({"ORIGIN " + c.typed}, c.charset).origin, c.expected) << c.typed;
  }
}

// The fields are cut after the conversion: 30 Cyrillic letters are 30
// bytes in CP866, 60 in UTF-8, which keeps 17 of them in 35 bytes.
TEST(PacketSettings, FieldsAreCutAfterConversionWithoutSplittingACharacter) {
  std::string letters;
  for (int i = 0; i < 30; ++i) letters += "ж";
  const std::string subject = letters + letters;
  const Post cp866 = Checked({"FROM " + letters, "TO " + letters, "SUBJECT " + subject}, Charset::kCp866);
  EXPECT_EQ(cp866.from, std::string(30, '\xA6'));
  EXPECT_EQ(cp866.to, std::string(30, '\xA6'));
  EXPECT_EQ(cp866.subject, std::string(60, '\xA6'));
  const Post utf8 = Checked({"FROM " + letters, "TO " + letters, "SUBJECT " + subject}, Charset::kUtf8);
  EXPECT_EQ(utf8.from, letters.substr(0, 34));
  EXPECT_EQ(utf8.to, letters.substr(0, 34));
  EXPECT_EQ(utf8.subject, subject.substr(0, 70));
}

// " * Origin: <text> (<address>)" stays within 79 bytes: the text is cut,
// never the address, at a whole character and without the blanks left
// before the cut.
TEST(PacketSettings, OriginTextIsCutSoThatTheOriginLineFits) {
  std::string cyrillic;
  for (int i = 0; i < 40; ++i) cyrillic += "ж";
  const struct {
    std::string origin;
    std::string address;
    Charset charset;
    std::string expected;
  } cases[] = {
      {std::string(300, 'o'), "2:5020/1234", Charset::kCp866, std::string(54, 'o')},
      {std::string(54, 'o'), "2:5020/1234", Charset::kCp866, std::string(54, 'o')},
      {std::string(300, 'o'), "65535:65535/65535.65535", Charset::kCp866, std::string(42, 'o')},
      {std::string(53, 'o') + "  tail", "2:5020/1234", Charset::kCp866, std::string(53, 'o')},
      {cyrillic, "2:5020/1234", Charset::kUtf8, cyrillic.substr(0, 54)},
      // Not UTF-8: kept as typed, and cut before a continuation byte too.
      {"\xD0" + cyrillic, "2:5020/1234", Charset::kUtf8, ("\xD0" + cyrillic).substr(0, 53)},
      {"ж" + cyrillic, "2:5020/1234", Charset::kUtf8, ("ж" + cyrillic).substr(0, 54)},
      {"я" + cyrillic.substr(0, 53), "2:5020/1234", Charset::kUtf8, "я" + cyrillic.substr(0, 52)},
      {cyrillic + cyrillic, "2:5020/1234", Charset::kCp866, std::string(54, '\xA6')},
  };
  for (const auto& c : cases) {
    const Post post = Checked({"ADDRESS " + c.address, "ORIGIN " + c.origin}, c.charset);
    EXPECT_EQ(post.origin, c.expected) << c.origin;
    EXPECT_LE((" * Origin: " + post.origin + " (" + c.address + ")").size(), 79u) << c.origin;
  }
}

}  // namespace
}  // namespace fileroll
