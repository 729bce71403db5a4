/*
 * Checks the bytes of a Fidonet packet, from its header to the split of a long report over several
 * messages. The first tests hold PacketHeader and BuildPacket against bytes worked out by hand;
 * the later ones build what they expect with MessageText, PartSubject and PackedMessage, and so
 * lean on the earlier ones. A report goes through SplitReport with the room that ReportRoom
 * leaves, its parts go to BuildPacket with one serial each, and Messages or testing::ReadPacket
 * takes the packet apart again. NodePost and NodeHeader belong together: both hold node
 * 2:5020/1234 and the moment kTime, so a change to one must be made in the other.
 */
#include "post/packet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ftn_messages.h"
#include "post/message_text.h"
#include "post/product.h"
#include "post/report_split.h"
#include "post_sample.h"

namespace fileroll {
namespace {

// "d2 04 ..." as bytes.
std::string Bytes(std::string_view hex) {
  std::string out;
  // A pair of digits moves i by two, once in the body and once in the loop head, a blank by one.
  // Pairs need no blank between them, so adjacent literals such as "d2 04" "ea 07" may be joined
  // as they stand. A single digit left at the end is dropped.
  for (std::size_t i = 0; i + 1 < hex.size(); ++i) {
    if (hex[i] == ' ') continue;
    out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    ++i;
  }
  return out;
}

// The count of 1 keeps a zero value as a real byte; built from a C string it would come out empty.
std::string Byte(unsigned value) { return std::string(1, static_cast<char>(value)); }

// Bytes as hex, so that a failure shows where they differ.
std::string Hex(std::string_view bytes) {
  std::string out;
  // Room for two digits, the blank and the closing NUL.
  char byte[4];
  for (const char c : bytes) {
    // Without the cast a byte from 0x80 up could be passed as a negative int and print as
    // ffffffd2, of which the buffer would keep only "fff".
    std::snprintf(byte, sizeof byte, "%02x ", static_cast<unsigned char>(c));
    out += byte;
  }
  return out;
}

// The month counts from 1 here but from 0 in the packet header, so December is 12 in this value
// and 0b in NodeHeader.
const LocalTime kTime{2026, 12, 23, 15, 36, 59, 3};

// The base post that tests copy and then change in the one or two fields they are about. Its point
// is 0, so the address prints without a point, and the offset of 180 minutes is the "0300" of the
// TZUTC line.
Post NodePost() {
  Post post;
  post.address = {2, 5020, 1234, 0};
  post.echo = "NEWFILES";
  post.from = "FileRoll";
  post.to = "All";
  post.subject = "New files";
  post.origin = "Test node";
  post.time = kTime;
  post.utcOffsetMinutes = 180;
  post.charset = Charset::kCp866;
  return post;
}

// 2:5020/1234 to itself, 23 Dec 2026 15:36:59, no password.
std::string NodeHeader() {
  // Words are stored low byte first: 1234 is 0x04d2 and goes in as d2 04, 5020 is 0x139c and goes
  // in as 9c 13. The two revision bytes come from the version constants, so a new version number
  // does not break the comparison. The number before each comment is the field's offset, which
  // PointAndPasswordFields relies on.
  return Bytes("d2 04"                       //  0 origNode 1234
               "d2 04"                       //  2 destNode 1234
               "ea 07"                       //  4 year 2026
               "0b 00"                       //  6 month 11: December
               "17 00"                       //  8 day 23
               "0f 00"                       // 10 hour 15
               "24 00"                       // 12 minute 36
               "3b 00"                       // 14 second 59
               "00 00"                       // 16 baud
               "02 00"                       // 18 packet type 2
               "9c 13"                       // 20 origNet 5020
               "9c 13"                       // 22 destNet 5020
               "fe") +                       // 24 product code, low byte
         Byte(kVersionMajor) +               // 25 revision, major
         Bytes("00 00 00 00 00 00 00 00"     // 26 password: none
               "02 00"                       // 34 origZone 2
               "02 00"                       // 36 destZone 2
               "00 00"                       // 38 auxNet: not a point
               "00 01"                       // 40 capability word, byte-swapped
               "00") +                       // 42 product code, high byte
         Byte(kVersionMinor) +               // 43 revision, minor
         Bytes("01 00"                       // 44 capability word: type 2+
               "02 00"                       // 46 origZone 2
               "02 00"                       // 48 destZone 2
               "00 00"                       // 50 origPoint 0
               "00 00"                       // 52 destPoint 0
               "00 00 00 00");               // 54 product data
}

TEST(PacketHeader, NodeHeaderMatchesHandWorkedBytesAndCrashmails) {
  const std::string header = PacketHeader({2, 5020, 1234, 0}, kTime, "");
  // Must stop the test on a wrong size, because the loop below reads the header at fixed offsets
  // up to 43.
  ASSERT_EQ(header.size(), kPacketHeaderSize);
  EXPECT_EQ(Hex(header), Hex(NodeHeader()));

  // The header crashmail wrote for the same address and time: only the
  // product code and revision (offsets 24, 25, 42, 43) are its own.
  std::string crashmail = Bytes(
      "d2 04 d2 04 ea 07 0b 00 17 00 0f 00 24 00 3b 00 00 00 02 00 9c 13 9c 13 fe 01 00 00 00 00 "
      "00 00 00 00 02 00 02 00 00 00 00 01 00 07 01 00 02 00 02 00 00 00 00 00 00 00 00 00");
  // Copying our own four bytes over crashmail's leaves the other 54 of the 58 to be compared.
  for (const std::size_t at : {24, 25, 42, 43}) crashmail[at] = header[at];
  EXPECT_EQ(Hex(header), Hex(crashmail));
}

// Starts from the plain node header and overlays just the fields that a point and a password
// change, so a change in some other field fails too. The point's real net moves to auxNet, while
// origNet holds ff ff; the node words stay 1234.
TEST(PacketHeader, PointAndPasswordFields) {
  std::string expected = NodeHeader();
  const struct {
    std::size_t at;
    const char* bytes;
  } fields[] = {
      {20, "ff ff"},                    // origNet: a point
      {26, "53 45 43 52 45 54 31 32"},  // password SECRET12, no NUL after 8 bytes
      {38, "9c 13"},                    // auxNet: the point's net 5020
      {50, "05 00"},                    // origPoint 5
      {52, "05 00"},                    // destPoint 5
  };
  // Each replacement is as long as the field it covers, so the string keeps its length and the
  // later offsets still hold.
  for (const auto& f : fields) expected.replace(f.at, Bytes(f.bytes).size(), Bytes(f.bytes));
  EXPECT_EQ(Hex(PacketHeader({2, 5020, 1234, 5}, kTime, "SECRET12")), Hex(expected));
}

TEST(PacketMessage, OneSmallMessageMatchesHandWorkedBytes) {
  const std::string report = "Hi\r\n";
  // One part over the whole report, with no lines added at its head or tail, and one serial for
  // it. The serial shows up in MSGID as eight hex digits.
  const std::string packet = BuildPacket(NodePost(), report, {Part{0, report.size(), {}, {}}}, {0x1234abcd});
  // The explicit lengths keep the NUL that ends each field: "All" and its NUL are 4 bytes. The
  // literal before CHRS is split because C is a hex digit and would otherwise be read as part of
  // the \x01 escape. The report's CR LF arrives as a lone CR, and a NUL ends the text.
  const std::string message =
      Bytes("02 00"    // message type 2
            "d2 04"    // origNode 1234
            "d2 04"    // destNode 1234
            "9c 13"    // origNet 5020
            "9c 13"    // destNet 5020
            "00 00"    // attribute
            "00 00"    // cost
            "32 33 20 44 65 63 20 32 36 20 20 31 35 3a 33 36 3a 35 39 00") +  // "23 Dec 26  15:36:59"
      std::string("All\0", 4) +                                             // To
      std::string("FileRoll\0", 9) +                                        // From
      std::string("New files\0", 10) +                                      // Subject
      "AREA:NEWFILES\r"
      "\x01MSGID: 2:5020/1234 1234abcd\r"
      "\x01PID: FileRoll " + std::string(kProgramVersion) + "\r"
      "\x01TZUTC: 0300\r"
      "\x01" "CHRS: CP866 2\r"
      "Hi\r"
      "---\r"
      " * Origin: Test node (2:5020/1234)\r"
      "SEEN-BY: 5020/1234\r"
      "\x01PATH: 5020/1234\r" + std::string(1, '\0');
  // The zero word after the last message stands where the next message's type would be and so ends
  // the packet.
  EXPECT_EQ(Hex(packet), Hex(NodeHeader() + message + Bytes("00 00")));
}

// Turns the base post into a netmail by setting its addressee and clearing the echo and the
// origin, as its text has neither an AREA nor an origin line. The sender and the time stay as they
// were, so NodeHeader still fits the packet.
Post NetmailPost(const FtnAddress& to) {
  Post post = NodePost();
  post.echo.clear();
  post.origin.clear();
  post.netmailTo = to;
  post.to = "Ivan Petrov";
  return post;
}

TEST(PacketMessage, NetmailToANodeMatchesHandWorkedBytes) {
  const std::string report = "Hi\r\n";
  const std::string packet =
      BuildPacket(NetmailPost({2, 5030, 7, 0}), report, {Part{0, report.size(), {}, {}}}, {0x1234abcd});
  // Against the echomail above, the destination words differ (5030 is 0x13a6, so a6 13), the
  // attribute is set, and INTL stands where AREA stood, with the destination before the sender.
  // The text ends at the tear line, with no origin, SEEN-BY or PATH.
  const std::string message =
      Bytes("02 00"    // message type 2
            "d2 04"    // origNode 1234
            "07 00"    // destNode 7
            "9c 13"    // origNet 5020
            "a6 13"    // destNet 5030
            "01 01"    // attribute: Private, Local
            "00 00"    // cost
            "32 33 20 44 65 63 20 32 36 20 20 31 35 3a 33 36 3a 35 39 00") +  // "23 Dec 26  15:36:59"
      std::string("Ivan Petrov\0", 12) +                                     // To
      std::string("FileRoll\0", 9) +                                        // From
      std::string("New files\0", 10) +                                      // Subject
      "\x01INTL 2:5030/7 2:5020/1234\r"
      "\x01MSGID: 2:5020/1234 1234abcd\r"
      "\x01PID: FileRoll " + std::string(kProgramVersion) + "\r"
      "\x01TZUTC: 0300\r"
      "\x01" "CHRS: CP866 2\r"
      "Hi\r"
      "---\r" + std::string(1, '\0');
  // The header stays from this node to itself: its own tosser takes the packet.
  EXPECT_EQ(Hex(packet), Hex(NodeHeader() + message + Bytes("00 00")));
}

// INTL names both nodes without points, in every zone; FMPT and TOPT name
// the points; the message's words carry the two nodes.
TEST(PacketMessage, NetmailAddressesAPointAndAnotherZoneByItsKludges) {
  // Each expected start runs on into MSGID, so it also proves that nothing stands between: the
  // case of another zone has no points, and MSGID follows INTL directly. The literal before FMPT
  // is split because F is a hex digit.
  const struct {
    const char* name;
    FtnAddress from, to;
    std::string kludges;
  } cases[] = {
      {"a point of this node", {2, 5020, 1234, 0}, {2, 5020, 1234, 5},
       "\x01INTL 2:5020/1234 2:5020/1234\r\x01TOPT 5\r\x01MSGID: 2:5020/1234 "},
      {"another zone", {2, 5020, 1234, 0}, {1, 100, 2, 0}, "\x01INTL 1:100/2 2:5020/1234\r\x01MSGID: 2:5020/1234 "},
      {"from a point to a point", {2, 5020, 1234, 3}, {2, 5030, 7, 1},
       "\x01INTL 2:5030/7 2:5020/1234\r\x01" "FMPT 3\r\x01TOPT 1\r\x01MSGID: 2:5020/1234.3 "},
  };
  for (const auto& c : cases) {
    Post post = NetmailPost(c.to);
    post.address = c.from;
    const std::string text = MessageText(post, 1, "Hi\r\n");
    EXPECT_EQ(text.substr(0, c.kludges.size()), c.kludges) << c.name;
    // With no origin, SEEN-BY or PATH after it, the tear line must be the last thing in the text.
    EXPECT_TRUE(text.ends_with("\rHi\r---\r")) << c.name;
    const std::string report = "Hi\r\n";
    const auto read = testing::ReadPacket(BuildPacket(post, report, {Part{0, report.size(), {}, {}}}, {1}));
    ASSERT_TRUE(read.has_value());
    const testing::FtnMessage& m = read->front();
    // The message's words have no place for a zone or a point, so the address read back has zone 0
    // and no point, whatever the post's address was.
    EXPECT_EQ(FormatFtnAddress(m.orig), "0:" + FormatNetNode(c.from)) << c.name;
    EXPECT_EQ(FormatFtnAddress(m.dest), "0:" + FormatNetNode(c.to)) << c.name;
    EXPECT_EQ(m.attribute, 0x0101u) << c.name;
  }
}

// The years 2000 and 2099 give 00 and 99, and one-digit days, hours, minutes and seconds get a
// leading zero. The text is thus 19 characters whatever the date, and with its NUL fills the 20
// bytes that Messages skips.
TEST(PacketMessage, DateFieldIsTwoDigitsEachWithTwoBlanksBeforeTheTime) {
  const struct {
    LocalTime time;
    const char* date;
  } cases[] = {
      {{2007, 1, 5, 8, 9, 3, 5}, "05 Jan 07  08:09:03"},
      {{2000, 6, 30, 0, 0, 0, 5}, "30 Jun 00  00:00:00"},
      {{2099, 12, 31, 23, 59, 59, 4}, "31 Dec 99  23:59:59"},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageDate(c.time), std::string(c.date) + '\0');
}

// The figure is hours and minutes written side by side: 330 minutes is 5 hours 30, hence 0530, and
// 765 is 1245. At -30 the hours are 0, so the sign has to come from the whole offset and not from
// the hours.
TEST(PacketText, ZoneOffsetHasAMinusWestOfUtcAndNoPlus) {
  const struct {
    int minutes;
    const char* kludge;
  } cases[] = {{180, "\x01TZUTC: 0300\r"}, {0, "\x01TZUTC: 0000\r"}, {330, "\x01TZUTC: 0530\r"},
               {-300, "\x01TZUTC: -0500\r"}, {-30, "\x01TZUTC: -0030\r"}, {765, "\x01TZUTC: 1245\r"}};
  for (const auto& c : cases) {
    Post post = NodePost();
    post.utcOffsetMinutes = c.minutes;
    EXPECT_NE(MessageText(post, 1, "").find(c.kludge), std::string::npos) << c.minutes;
  }
}

TEST(PacketText, ReportLinesEndWithCrAndHoldNoSoftBreakNorNul) {
  // In the row with no valid sequence, E0 8D A0 is not UTF-8, since the byte after E0 must be A0
  // to BF, and the CR parts D1 from 8D; each 8D there becomes H. D1 8D and E2 80 8D are whole
  // characters and keep it. The last row gives its length so that the NUL stays in the string.
  const struct {
    const char* name;
    std::string lines;
    std::string body;
  } cases[] = {
      {"CR LF becomes CR", "a\r\n\r\nb\r\n", "a\r\rb\r"},
      {"a lone LF or CR stays", "a\nb\rc\r\n", "a\nb\rc\r"},
      {"a missing last line end is added", "a\r\nb", "a\rb\r"},
      {"0x8D becomes H, 0xE0 stays", "\x8D\xE0\xAD\r\n", "H\xE0\xAD\r"},
      // A CP866 report holds names on disk as they are: э is D1 8D in UTF-8.
      {"0x8D within a UTF-8 character stays", "\xD1\x8D.zip \xE2\x80\x8D\r\n", "\xD1\x8D.zip \xE2\x80\x8D\r"},
      {"0x8D in no valid sequence becomes H", "\xE0\x8D\xA0 \x8D\x8D \xD1\r\x8D\r\n", "\xE0H\xA0 HH \xD1\rH\r"},
      {"NUL becomes a blank", std::string("a\0b\r\n", 5), "a b\r"},
  };
  const Post post = NodePost();
  // The text for an empty report is the frame alone, without even a blank line. The body belongs
  // right before the tear line, so each case is the frame with its body put in there.
  const std::string frame = MessageText(post, 7, "");
  const std::size_t bodyAt = frame.find("---\r");
  for (const auto& c : cases) {
    const std::string text = MessageText(post, 7, c.lines);
    EXPECT_EQ(text, frame.substr(0, bodyAt) + c.body + frame.substr(bodyAt)) << c.name;
    // TextLength has to foretell exactly how much a report adds to a message, line ends and
    // replaced bytes included, because splitting measures parts with it.
    EXPECT_EQ(text.size(), frame.size() + TextLength(c.lines)) << c.name;
  }
  // The origin comes from the post and not from the report, yet 0x8D in it is replaced in the same
  // way.
  Post odd = NodePost();
  odd.origin = "\x8D\xAE\xA2\xEB\xA9";
  EXPECT_NE(MessageText(odd, 7, "").find(" * Origin: H\xAE\xA2\xEB\xA9 (2:5020/1234)\r"),
            std::string::npos);
}

// The CHRS kludge names the report's set; outside CP866 the byte 0x8D is
// part of a character (КОI8-R's block, CP1251's Ќ) and stays.
TEST(PacketText, TheChrsKludgeNamesTheReportsSet) {
  // The same two bytes are used for each set. A0 cannot begin a UTF-8 character, so under CP866
  // the 8D after it stands alone and becomes H; under UTF-8 it stays, although the pair is no
  // valid sequence there.
  const struct {
    Charset charset;
    const char* kludge;
    std::string body;
  } cases[] = {
      {Charset::kCp866, "\x01" "CHRS: CP866 2\r", "\xA0H\r"},
      {Charset::kUtf8, "\x01" "CHRS: UTF-8 4\r", "\xA0\x8D\r"},
      {Charset::kKoi8r, "\x01" "CHRS: KOI8-R 2\r", "\xA0\x8D\r"},
      {Charset::kCp1251, "\x01" "CHRS: CP1251 2\r", "\xA0\x8D\r"},
  };
  for (const auto& c : cases) {
    Post post = NodePost();
    post.charset = c.charset;
    const std::string text = MessageText(post, 7, "\xA0\x8D\r\n");
    EXPECT_NE(text.find(c.kludge), std::string::npos) << c.kludge;
    // The CR in front ties the body to the start of a line and the tear line behind it to the end,
    // so no stray byte can hide on either side.
    EXPECT_NE(text.find("\r" + c.body + "---\r"), std::string::npos) << c.kludge;
  }
}

TEST(PacketText, PointIsInMsgidAndOriginButNotInSeenByOrPath) {
  Post post = NodePost();
  post.address.point = 5;
  const std::string text = MessageText(post, 0xabc, "");
  // Each line is searched with its closing CR, so "5020/1234\r" cannot match if a point follows
  // the node. The serial abc is filled out to eight digits.
  for (const char* line : {"\x01MSGID: 2:5020/1234.5 00000abc\r", " * Origin: Test node (2:5020/1234.5)\r",
                           "SEEN-BY: 5020/1234\r", "\x01PATH: 5020/1234\r"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

// Where the part that begins at `at` could next have been cut.
std::size_t NextBreak(const testing::SampleReport& r, std::size_t at) {
  // Takes the breaks in rising order. The comparison is strict, so the break on which the part
  // itself begins does not count, nor does one at endStart or later: the closing template stays
  // with the last entry, and the part then runs to the report's end.
  for (const BreakMark& b : r.breaks) {
    if (b.at > at && b.at < r.endStart) return b.at;
  }
  return r.bytes.size();
}

// A part as it stands in its message: the report's bytes from its begin to its end, with its own
// head and tail lines added.
std::string Slice(const testing::SampleReport& r, const Part& p) { return PartLines(r.bytes, p); }

// A netmail's text, with no origin line, SEEN-BY or PATH, has the more room.
TEST(PacketSplit, PartsBreakBetweenEntriesAndFillEachMessageUpToMsgSize) {
  const testing::SampleReport r = testing::MakeSampleReport(4, 40);
  for (const Post& post : {NodePost(), NetmailPost({2, 5030, 7, 1})})
  for (const std::size_t msgSize : {4096, 6000, 14000}) {
    const std::vector<Part> parts =
        SplitReport(r.bytes, r.headerEnd, r.endStart, r.breaks, r.texts, ReportRoom(post, msgSize));
    // With a single part the checks on neighbouring parts below would be skipped and the test
    // would prove little.
    ASSERT_GT(parts.size(), 1u) << msgSize;
    EXPECT_EQ(parts.front().begin, 0u);
    // The opening template must not be left alone in the first part, nor the closing one in the
    // last.
    EXPECT_GT(parts.front().end, r.headerEnd);
    EXPECT_LT(parts.back().begin, r.endStart);
    EXPECT_EQ(parts.back().end, r.bytes.size());
    for (std::size_t k = 0; k < parts.size(); ++k) {
      // Measures the whole text with its kludges and closing lines, not just the report's share.
      // The serial 0 serves for any other, as serials print at a fixed width.
      EXPECT_LE(MessageText(post, 0, Slice(r, parts[k])).size(), msgSize) << msgSize << " part " << k;
      if (k == 0) continue;
      EXPECT_EQ(parts[k].begin, parts[k - 1].end);
      EXPECT_TRUE(std::count_if(r.breaks.begin(), r.breaks.end(),
                                [&](const BreakMark& b) { return b.at == parts[k].begin; }))
          << parts[k].begin;
      // The entry that opens this part did not fit into the one before.
      const Part grown{parts[k - 1].begin, NextBreak(r, parts[k].begin), {}, {}};
      // The part before, stretched by one more entry, must overflow even without counting head or
      // tail lines. This proves that parts are filled as far as they go, not merely kept within
      // the limit.
      EXPECT_GT(MessageText(post, 0, Slice(r, grown)).size(), msgSize) << msgSize << " part " << k;
    }
  }
}

TEST(PacketSplit, ReportThatFitsIsOnePart) {
  const testing::SampleReport r = testing::MakeSampleReport(2, 3);
  for (const std::vector<BreakMark>& breaks : {r.breaks, std::vector<BreakMark>{}}) {
    // The room equals the report's length exactly, so the limit is inclusive. The result must be
    // the same with no breaks at all.
    const std::vector<Part> parts =
        SplitReport(r.bytes, r.headerEnd, r.endStart, breaks, r.texts, TextLength(r.bytes));
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].begin, 0u);
    EXPECT_EQ(parts[0].end, r.bytes.size());
  }
}

// Room 0 cannot hold even one entry, yet each part must take one, or the split would never move
// on. Two areas of three entries give six parts.
TEST(PacketSplit, WithoutRoomEachEntryIsAloneAndTheTemplatesStayWithTheirEntries) {
  const testing::SampleReport r = testing::MakeSampleReport(2, 3);
  // Breaks at the templates' edges are passed over.
  std::vector<BreakMark> breaks = r.breaks;
  breaks.push_back(BreakMark{r.endStart});
  const std::vector<Part> parts = SplitReport(r.bytes, r.headerEnd, r.endStart, breaks, r.texts, 0);
  ASSERT_EQ(parts.size(), 6u);
  // The first break stands at headerEnd, before the first area's heading.
  ASSERT_EQ(r.breaks.front().at, r.headerEnd);
  // The break at headerEnd is ignored, so the first part runs to the second break and holds the
  // opening template and the first entry.
  EXPECT_EQ(parts.front().end, r.breaks[1].at);
  // Compared with the report's own last break, not with the one added at endStart, which must not
  // cut the closing template off.
  EXPECT_EQ(parts.back().begin, r.breaks.back().at);
  EXPECT_EQ(parts.back().end, r.bytes.size());
}

TEST(PacketSplit, EntryLongerThanRoomIsAPartOfItsOwn) {
  // Entry 5 is the second entry of the second area (4 per area).
  const testing::SampleReport r = testing::MakeSampleReport(3, 4, {5}, 40);
  const std::size_t room = 600;
  const std::vector<Part> parts = SplitReport(r.bytes, r.headerEnd, r.endStart, r.breaks, r.texts, room);
  const auto own = std::find_if(parts.begin(), parts.end(),
                                [&](const Part& p) { return TextLength(Slice(r, p)) > room; });
  ASSERT_NE(own, parts.end());
  EXPECT_NE(Slice(r, *own).find("FILE5.ZIP"), std::string::npos);
  EXPECT_EQ(own->end, NextBreak(r, own->begin));  // nothing else beside it
  // Only the long entry may exceed the room; the parts around it must still keep to it.
  EXPECT_EQ(std::count_if(parts.begin(), parts.end(),
                          [&](const Part& p) { return TextLength(Slice(r, p)) > room; }),
            1);
}

// The lines that begin and end a part at a break count towards its room:
// within an area a part ends with "c" and the next begins with "o"; at the
// area heading "h" one ends with "C" and the next begins with "H" in its
// place.
TEST(PacketSplit, HeadsAndTailsCountTowardsTheRoom) {
  // Offsets: T at 0, e0 at 3, e1 at 7, h at 11, e2 at 14, Z at 18. Entries thus begin at 3 and the
  // closing template at 18, the two numbers given to SplitReport below.
  const std::string report = "T\r\ne0\r\ne1\r\nh\r\ne2\r\nZ\r\n";
  const std::vector<std::string> texts = {"o\r\n", "c\r\n", "H\r\n", "C\r\n"};
  // The fields are the offset, the bytes left out after it, and the indexes in `texts` of the next
  // part's head and of this part's tail. At 11 the three bytes of "h" and its line end are left
  // out, and "H" takes their place.
  const std::vector<BreakMark> breaks = {{7, 0, 0, 1}, {11, 3, 2, 3}};
  // Lengths count a line end as one byte. T, e0 and e1 take 8 and the tail "C" 2 more, so that
  // part needs 10 and room 9 must break earlier. The undivided report takes 15.
  const struct {
    std::size_t room;
    std::vector<std::string> parts;
  } cases[] = {
      {0, {"T\r\ne0\r\nc\r\n", "o\r\ne1\r\nC\r\n", "H\r\ne2\r\nZ\r\n"}},
      {9, {"T\r\ne0\r\nc\r\n", "o\r\ne1\r\nC\r\n", "H\r\ne2\r\nZ\r\n"}},
      {10, {"T\r\ne0\r\ne1\r\nC\r\n", "H\r\ne2\r\nZ\r\n"}},
      {15, {report}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> parts;
    for (const Part& part : SplitReport(report, 3, 18, breaks, texts, c.room)) {
      parts.push_back(PartLines(report, part));
      // At room 0 each part is over the limit by nature, so the check applies only to real limits.
      if (c.room > 0) {
        EXPECT_LE(TextLength(parts.back()), c.room) << parts.back();
      }
    }
    EXPECT_EQ(parts, c.parts) << c.room;
  }
}

TEST(PacketSplit, SubjectsCarryPartNumbersWithinTheField) {
  // The longest subject is 71 bytes. The part number is kept whole and the subject gives way: "
  // (10/12)" takes 8, which leaves 63 for the letters, while 60 letters and " (1/2)" make 66 and
  // need no cut. A single part gets no number.
  const std::string full(71, 's');
  const struct {
    std::string subject;
    std::size_t k, n;
    std::string expected;
  } cases[] = {
      {"New files", 1, 1, "New files"},
      {"New files", 2, 3, "New files (2/3)"},
      {full, 1, 1, full},
      {full + "xx", 1, 1, full},
      {full, 10, 12, std::string(63, 's') + " (10/12)"},
      {std::string(60, 's'), 1, 2, std::string(60, 's') + " (1/2)"},
  };
  for (const auto& c : cases) EXPECT_EQ(PartSubject(c.subject, c.k, c.n, Charset::kCp866), c.expected);
  // A UTF-8 subject is cut before a character that would not fit whole.
  std::string letters;
  for (int i = 0; i < 40; ++i) letters += "ж";
  // Each letter takes two bytes, so a cut at 71 would split one and 70 are kept. With " (2/3)" 65
  // bytes are left, of which UTF-8 uses 64; a one-byte set uses the full 65.
  EXPECT_EQ(PartSubject(letters, 1, 1, Charset::kUtf8), letters.substr(0, 70));
  EXPECT_EQ(PartSubject(letters, 2, 3, Charset::kUtf8), letters.substr(0, 64) + " (2/3)");
  EXPECT_EQ(PartSubject(letters, 2, 3, Charset::kCp866), letters.substr(0, 65) + " (2/3)");
}

// The subjects and texts of the messages in a packet.
std::vector<std::pair<std::string, std::string>> Messages(const std::string& packet) {
  std::vector<std::pair<std::string, std::string>> messages;
  std::size_t at = kPacketHeaderSize;
  // Reads up to the next NUL and moves the caller's position past it, so successive calls walk
  // through the fields in order.
  const auto field = [&](std::size_t& from) {
    const std::size_t end = packet.find('\0', from);
    std::string text = packet.substr(from, end - from);
    from = end + 1;
    return text;
  };
  while (at + 2 <= packet.size() && packet.compare(at, 2, std::string("\2\0", 2)) == 0) {
    // Seven two-byte words, from the message type to the cost, then the date with its NUL.
    at += 14 + 20;  // the words and the date
    field(at);      // To
    field(at);      // From
    // Needs a statement of its own: two calls of `field` among the arguments of emplace_back could
    // run in either order and swap subject and text.
    std::string subject = field(at);
    messages.emplace_back(subject, field(at));
  }
  // The loop stops at the first word that is not a message type 2; what is left must be the
  // closing zero word and nothing more.
  EXPECT_EQ(packet.substr(at), std::string(2, '\0'));
  return messages;
}

TEST(PacketBuild, OneMessagePerPartWithItsSerialAndNumber) {
  const testing::SampleReport r = testing::MakeSampleReport(3, 20);
  const Post post = NodePost();
  const std::vector<Part> parts =
      SplitReport(r.bytes, r.headerEnd, r.endStart, r.breaks, r.texts, ReportRoom(post, 4096));
  ASSERT_GE(parts.size(), 2u);
  std::vector<std::uint32_t> serials;
  // One serial per part. The values differ, so a serial given to the wrong message shows up in its
  // MSGID line.
  for (std::size_t k = 0; k < parts.size(); ++k) serials.push_back(0xfffffff0u + k);
  const auto messages = Messages(BuildPacket(post, r.bytes, parts, serials));
  ASSERT_EQ(messages.size(), parts.size());
  for (std::size_t k = 0; k < parts.size(); ++k) {
    // Parts are numbered from 1 in the subject, while the vectors count from 0.
    EXPECT_EQ(messages[k].first, PartSubject("New files", k + 1, parts.size(), Charset::kCp866));
    EXPECT_EQ(messages[k].second, MessageText(post, serials[k], Slice(r, parts[k])));
  }
}

// Several posts share one packet: one header, then every part of each
// post in order, the serials running on across them, each post's parts
// numbered on their own.
TEST(PacketBuild, SeveralPostsShareOneHeaderWithSerialsRunningOn) {
  const testing::SampleReport big = testing::MakeSampleReport(3, 20);
  const testing::SampleReport small = testing::MakeSampleReport(1, 2);
  Post node = NodePost();
  Post group = NodePost();
  group.echo = "R50.FILES";
  group.subject = "R50";
  const Post netmail = NetmailPost({2, 5020, 1234, 5});
  const auto split = [](const testing::SampleReport& r, const Post& post) {
    return SplitReport(r.bytes, r.headerEnd, r.endStart, r.breaks, r.texts, ReportRoom(post, 4096));
  };
  const std::vector<Part> nodeParts = split(big, node);
  const std::vector<Part> groupParts = split(small, group);
  const std::vector<Part> netmailParts = split(big, netmail);
  // The packet must mix a post of several parts with one of a single part, or the numbering within
  // each post would go untested.
  ASSERT_GE(nodeParts.size(), 2u);
  ASSERT_EQ(groupParts.size(), 1u);
  const std::size_t count = nodeParts.size() + groupParts.size() + netmailParts.size();
  std::vector<std::uint32_t> serials;
  for (std::size_t k = 0; k < count; ++k) serials.push_back(0x100u + k);
  const std::string packet = BuildPacket(
      {{node, big.bytes, nodeParts}, {group, small.bytes, groupParts}, {netmail, big.bytes, netmailParts}}, serials);

  // The shared header takes its address, time and password from the first post.
  std::string expected = PacketHeader(node.address, node.time, node.password);
  // Lives outside the lambda so that it runs on from post to post, while k, and with it the part
  // number, starts anew for each.
  std::size_t next = 0;
  const auto add = [&](const Post& post, const testing::SampleReport& r, const std::vector<Part>& parts) {
    for (std::size_t k = 0; k < parts.size(); ++k) {
      expected += PackedMessage(post, PartSubject(post.subject, k + 1, parts.size(), Charset::kCp866),
                                MessageText(post, serials[next++], Slice(r, parts[k])));
    }
  };
  add(node, big, nodeParts);
  add(group, small, groupParts);
  add(netmail, big, netmailParts);
  expected += std::string(2, '\0');
  EXPECT_EQ(packet, expected);
  const auto messages = Messages(packet);
  ASSERT_EQ(messages.size(), count);
  // The index right after the node's parts is the group's only message, which carries no number
  // although other messages surround it.
  EXPECT_EQ(messages[nodeParts.size()].first, "R50");
  EXPECT_EQ(messages.back().first, PartSubject("New files", netmailParts.size(), netmailParts.size(), Charset::kCp866));

  // One post alone is the packet it always was.
  const std::vector<std::uint32_t> first(serials.begin(), serials.begin() + static_cast<long>(nodeParts.size()));
  EXPECT_EQ(BuildPacket({{node, big.bytes, nodeParts}}, first), BuildPacket(node, big.bytes, nodeParts, first));
}

}  // namespace
}  // namespace fileroll
