/*
 * Writes a crashmail configuration into a temporary folder, runs crashmail on the packets dropped
 * there and reads back what it stored. A Tosser is configured once, by its constructor; a test
 * then drops packets, tosses them and looks at the area folders, the outbound or the log, which
 * all live below dir_. The log functions pick numbers out of that log's text, while
 * ExpectCleanTosses and JoinedReport judge the messages that Area returns.
 */
#include "e2e_crashmail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "post/ftn_address.h"

namespace fileroll::testing {

namespace fs = std::filesystem;

bool HaveCrashmail() {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "";
  // The bound is inclusive, so an empty PATH or one ending in a colon still yields a last, empty
  // entry. Without a further colon, end becomes the size and from passes it, which stops the loop:
  // "/bin:/usr/bin" gives the entries 0 to 4 and 5 to 13.
  for (std::size_t from = 0; from <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', from), dirs.size());
    if (fs::exists(fs::path(dirs.substr(from, end - from)) / "crashmail")) return true;
    from = end + 1;
  }
  return false;
}

// The folder is "echo" whatever the tag, and ExpectCleanTosses reads the messages from that name.
Tosser::Tosser(const std::string& address, const std::string& echo) {
  Configure(address, {Echo{echo, "echo"}}, {}, {});
}

Tosser::Tosser(const std::string& address, const std::vector<std::string>& echoes,
               const std::vector<std::string>& prefs, const std::vector<std::string>& netmailImports) {
  std::vector<Echo> folders;
  for (const std::string& tag : echoes) {
    std::string folder = tag;
    // Only A to Z change, whatever the locale: "TEST.ECHO" is kept in "test.echo". Tags that
    // differ only in case would share a folder.
    for (char& c : folder) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    folders.push_back(Echo{tag, folder});
  }
  Configure(address, folders, prefs, netmailImports);
}

void Tosser::Configure(const std::string& address, const std::vector<Echo>& echoes,
                       const std::vector<std::string>& prefs, const std::vector<std::string>& netmailImports) {
  // Area and InboundEmpty open these folders without asking whether they exist, so they are made
  // before the first toss.
  for (const char* dir : {"in", "out", "tmp", "netmail", "bad", "default"}) MakeDir(dir_ / dir);
  for (const Echo& echo : echoes) MakeDir(dir_ / echo.folder);
  // The leading blank is part of the result, so a keyword can be joined to it directly: INBOUND
  // "<folder>/in".
  const auto path = [&](const std::string& name) { return " \"" + dir_ / name + '"'; };
  std::vector<std::string> lines = {
      "SYSOP \"Sysop\"", "LOGFILE" + path("crashmail.log"), "LOGLEVEL 6",
      // The dupe buffer holds every MSGID a test posts.
      "DUPEFILE" + path("dupes") + " 100000", "DUPEMODE BAD",
      "INBOUND" + path("in"), "OUTBOUND" + path("out"), "TEMPDIR" + path("tmp"),
      "CREATEPKTDIR" + path("tmp"), "PACKETDIR" + path("out"), "STATSFILE" + path("stats"),
      "AKA " + address, "DOMAIN \"FidoNet\""};
  lines.insert(lines.end(), prefs.begin(), prefs.end());
  lines.push_back("NETMAIL \"NETMAIL\" " + address + " MSG" + path("netmail"));
  // The IMPORT lines belong to the NETMAIL area and so come straight after its line, before any
  // other AREA.
  for (const std::string& node : netmailImports) lines.push_back("IMPORT " + node);
  lines.push_back("AREA \"BAD\" " + address + " MSG" + path("bad"));
  lines.push_back("AREA \"DEFAULT_A\" " + address + " MSG" + path("default"));
  for (const Echo& echo : echoes) lines.push_back("AREA \"" + echo.tag + "\" " + address + " MSG" + path(echo.folder));
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  WriteFile(dir_ / "crashmail.prefs", text);
}

void Tosser::Drop(const std::string& packet) {
  // The counter rises before use, so the first packet is 00000001.pkt and no name comes twice from
  // one Tosser.
  char name[16];
  std::snprintf(name, sizeof name, "%08x.pkt", ++packets_);
  WriteFile(dir_ / "in/" + name, packet);
}

ProgramResult Tosser::Toss() const {
  RunOptions options;
  options.program = "crashmail";
  options.wrapped = false;  // crashmail is not clean under valgrind
  options.timeoutSeconds = 120;
  return RunProgram({"SETTINGS", dir_ / "crashmail.prefs", "TOSSDIR", dir_ / "in", "NOSECURITY"}, options);
}

std::vector<FtnMessage> Tosser::Area(const std::string& name) const {
  // The number leads each pair so that 10 sorts after 2, which names compared as text would not
  // do. A file whose name does not begin with a number makes stol throw.
  std::vector<std::pair<long, std::string>> files;
  for (const auto& entry : fs::directory_iterator(dir_ / name)) {
    files.emplace_back(std::stol(entry.path().stem().string()), entry.path().string());
  }
  std::sort(files.begin(), files.end());
  std::vector<FtnMessage> messages;
  for (const auto& file : files) messages.push_back(ReadStoredMessage(ReadFile(file.second)));
  return messages;
}

std::vector<std::string> Tosser::OutboundNames() const {
  std::vector<std::string> names;
  // Packets for points lie in folders of their own below the outbound, hence the recursive walk;
  // the names are sorted because a folder is listed in no fixed order.
  for (const auto& entry : fs::recursive_directory_iterator(dir_ / "out")) {
    if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), dir_ / "out").string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<FtnMessage> Tosser::OutboundPacket(const std::string& name) const {
  const std::optional<std::vector<FtnMessage>> messages = ReadPacket(ReadFile(dir_ / "out/" + name));
  // The failure is recorded but the test goes on, with an empty list in place of the messages.
  EXPECT_TRUE(messages.has_value()) << name;
  return messages.value_or(std::vector<FtnMessage>{});
}

bool Tosser::InboundEmpty() const { return fs::is_empty(dir_ / "in"); }

namespace {

// The numbers after "<label>:" and blanks, in the order of the log.
std::vector<long> LoggedCounts(const std::string& log, const std::string& label) {
  std::vector<long> counts;
  const std::string key = label + ':';
  for (std::size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
    std::size_t digits = log.find_first_not_of(' ', at + key.size());
    // A match counts only with a blank after the colon and digits after the blanks. In "Bad
    // messages:   3" the key is 13 long, the digits start at 16, and 3 is taken.
    if (digits == std::string::npos || digits == at + key.size()) continue;
    std::size_t end = digits;
    while (end < log.size() && log[end] >= '0' && log[end] <= '9') ++end;
    if (end > digits) counts.push_back(std::stol(log.substr(digits, end - digits)));
  }
  return counts;
}

}  // namespace

long Logged(const std::string& log, const std::string& label) {
  const std::vector<long> counts = LoggedCounts(log, label);
  // The counts stand in log order, so the last is the latest toss's; -1 tells a label without a
  // count from a logged 0.
  return counts.empty() ? -1 : counts.back();
}

long LoggedTotal(const std::string& log, const std::string& label) {
  long total = 0;
  for (const long count : LoggedCounts(log, label)) total += count;
  return total;
}

void ExpectCleanTosses(const Tosser& tosser) {
  const std::vector<FtnMessage> echo = tosser.Area("echo");
  std::set<std::string> msgids;
  for (const FtnMessage& m : echo) msgids.insert(Msgid(m));
  // The set drops repeated MSGIDs, so three messages with two different ones compare as 2 against
  // 3 and fail.
  EXPECT_EQ(msgids.size(), echo.size());
  const std::string log = tosser.Log();
  EXPECT_EQ(LoggedTotal(log, "Bad messages"), 0);
  EXPECT_EQ(LoggedTotal(log, "Duplicate messages"), 0);
  EXPECT_TRUE(tosser.Area("bad").empty());
  EXPECT_TRUE(tosser.Area("default").empty());
}

std::vector<std::string> JoinedReport(const std::vector<FtnMessage>& echo, const std::string& address) {
  std::vector<std::string> joined;
  // The address must parse, as the result is used unchecked.
  const std::string netNode = FormatNetNode(*ParseFtnAddress(address));
  for (const FtnMessage& m : echo) {
    const std::vector<std::string> tail = {"---", " * Origin: Test node (" + address + ")",
                                           "\x01PATH: " + netNode};
    EXPECT_GE(m.lines.size(), tail.size());
    // The last three lines must match exactly, in this order.
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), m.lines.end() - 3)) << m.subject;
    auto body = m.lines.begin();
    while (body != m.lines.end() && !body->empty() && body->front() == '\x01') ++body;
    // The texts are joined in the order of the messages passed in, so Area's order keeps a report
    // split over several messages in sequence.
    joined.insert(joined.end(), body, m.lines.end() - 3);
  }
  return joined;
}

}  // namespace fileroll::testing
