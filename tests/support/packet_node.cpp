/*
 * Builds a node inside a FakeEnv, runs the program on it and reads back what the run left there.
 * All state lives in the caller's env: MakePacketNode fills it once, then RunNode, ArriveTics and
 * WriteNodeSettings can alternate to play several runs in a row. The remaining functions only
 * inspect the result, from the seen-list to the posted packets, which are parsed by ReadPacket and
 * sorted out by audience.
 */
#include "packet_node.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "run/run.h"
#include "test_support.h"

namespace fileroll::testing {

namespace {

// The declared size of 4 matches the four-byte "1234" that callers write as the announced file, so
// the two must change together.
void Tic(FakeEnv& env, const std::string& base, const std::string& area, const std::string& file) {
  env.WriteFile("/node/inbound/" + base + ".TIC",
                Lines({"Area " + area, "File " + file, "Size 4",
                       "LDesc A description of the file, long enough to be wrapped onto a second line",
                       "LDesc and a line of its own"}));
}

}  // namespace

// Four padded digits keep names in numeric order up to 9999; NEW0000.ZIP and its NUL take 12 of
// the 16 bytes.
std::string NewFileName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "NEW%04d.ZIP", i);
  return name;
}

// Even numbers go to NODELIST and odd ones to UTILS, so first 2 and count 3 give NEW0002 and
// NEW0004 in NODELIST, NEW0003 in UTILS.
void ArriveTics(FakeEnv& env, int first, int count) {
  for (int i = first; i < first + count; ++i) {
    const std::string file = NewFileName(i);
    Tic(env, file.substr(0, file.find('.')), i % 2 == 0 ? "NODELIST" : "UTILS", file);
    env.WriteFile("/node/files/" + file, "1234");
  }
}

// Node-wide settings come before the first GROUP line. Only PKTDIR depends on `posting`; ECHO,
// ADDRESS and the groups stay, so a test can switch posting off between runs without changing the
// rest.
void WriteNodeSettings(FakeEnv& env, const PacketNodeShape& shape, bool posting) {
  std::string settings = Lines({"VIEW " + std::to_string(shape.view)});
  if (posting) settings += Lines({"PKTDIR /node/pkt"});
  settings += Lines({"ECHO NEWFILES", "ADDRESS 2:5020/1234", "ORIGIN Test node"});
  if (!shape.msgSize.empty()) settings += Lines({"MSGSIZE " + shape.msgSize});
  if (shape.groups) {
    settings += Lines({"GROUP NODES", "AREAS NODELIST", "ECHO NODES.FILES", std::string("REPORT ") + kNodesReport,
                       "ENDGROUP", "GROUP TOOLS", "AREAS * !nodelist", "ECHO TOOLS.FILES", "SUBJECT New tools",
                       "VIEW 3", "GROUP POINT", "AREAS NODELIST UTILS",
                       std::string("NETMAIL ") + kPointAddress + " " + kPointName,
                       std::string("REPORT ") + kPointReport, "VIEW 0"});
  }
  env.WriteFile("/node/fileroll.cfg", settings);
}

void MakePacketNode(FakeEnv& env, const PacketNodeShape& shape) {
  env.SetCurrentFolder("/node/");
  env.SetRenameInTwoSteps(shape.renameInTwoSteps);
  for (const char* folder : {"/node/inbound", "/node/files", "/node/out", "/node/pkt"}) env.MakeFolder(folder);
  env.SetTime(LocalTime{2024, 3, 6, 9, 5, 7, 3, 60});
  env.SetFreeSpace(0, 1048576000);
  WriteNodeSettings(env, shape, true);
  env.WriteFile("/node/header.tpl", Lines({"NEW FILES @@@@@@DATE"}));
  env.WriteFile("/node/end.tpl", Lines({"@@@@FILES2 files, @@@@FSIZE2 bytes"}));
  env.WriteFile("/node/areadesc.fch", Lines({"NODELIST Nodelists", "UTILS Tools"}));
  env.WriteFile("/node/dontshow.fch", Lines({"PRIVATE"}));
  if (!shape.seen.empty()) env.WriteFile(kNodeSeen, shape.seen);
  // Old contents let a test tell a report that was left alone from one that was replaced.
  env.WriteFile(kNodeReport, "last week's report");
  if (shape.groups) {
    env.WriteFile(kNodesReport, "last week's report");
    env.WriteFile(kPointReport, "last week's report");
  }
  // OLD counts as seen only if `shape.seen` names it; nothing here adds it to the list. SECRET is
  // hidden through the PRIVATE line in dontshow.fch, and LATE is held because its file is not
  // written.
  if (shape.oldTics) {
    Tic(env, "OLD", "UTILS", "OLD.ZIP");
    env.WriteFile("/node/files/OLD.ZIP", "1234");
    Tic(env, "SECRET", "PRIVATE", "SECRET.ZIP");
    env.WriteFile("/node/files/SECRET.ZIP", "1234");
    Tic(env, "LATE", "UTILS", "LATE.ZIP");
  }
  // Numbering starts at 0, so a later arrival should start at `shape.newTics` or it writes the
  // same names again.
  ArriveTics(env, 0, shape.newTics);
}

// The env is not reset, so a second call continues from what the first left behind. Console output
// is dropped and only the error stream is returned.
NodeRun RunNode(FakeEnv& env) {
  static const char* const argv[] = {"/node/fileroll", "/node/inbound", "/node/files", kNodeReport};
  std::ostringstream console, errors;
  NodeRun run;
  run.exitCode = Run(4, argv, env, console, errors);
  run.errors = errors.str();
  return run;
}

// Lines end at a CR or at the byte 1A, and must equal `name` in full. In "A.ZIP\r\nB.ZIP\x1A", the
// first line ends at 5, the next starts at 7 and ends at 12, so B.ZIP counts once.
std::size_t SeenCount(const FakeEnv& env, const std::string& name) {
  const std::string seen = env.ReadFile(kNodeSeen).value_or("");
  std::size_t count = 0;
  for (std::size_t from = 0; from < seen.size();) {
    std::size_t end = seen.find_first_of("\r\x1A", from);
    if (end == std::string::npos) end = seen.size();
    if (seen.compare(from, end - from, name) == 0 && end - from == name.size()) ++count;
    // At the end of the string the comparison finds nothing and the step of 1 ends the loop.
    from = end + (seen.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return count;
}

std::vector<std::string> PktDirNames(const FakeEnv& env, const std::string& suffix) {
  std::vector<std::string> names;
  for (const std::string& name : env.Names(kNodePktDir)) {
    if (name.ends_with(suffix)) names.push_back(name);
  }
  return names;
}

// The whole first line is the key, so To needs "AREA:NEWFILES", not the bare tag.
std::string Audience(const FtnMessage& message) {
  if (!message.lines.empty() && message.lines.front().starts_with("AREA:")) return message.lines.front();
  return "netmail to " + message.to;
}

std::vector<FtnMessage> To(const std::vector<FtnMessage>& messages, const std::string& audience) {
  std::vector<FtnMessage> to;
  for (const FtnMessage& m : messages) {
    if (Audience(m) == audience) to.push_back(m);
  }
  return to;
}

std::vector<FtnMessage> PostedMessages(const FakeEnv& env) {
  std::vector<FtnMessage> messages;
  for (const std::string& name : PktDirNames(env, ".pkt")) {
    // An unreadable file becomes an empty string, which ReadPacket rejects, so it fails the test
    // too. The expectation is non-fatal and the remaining packets are still collected.
    const auto packet = ReadPacket(env.ReadFile(kNodePktDir + name).value_or(""));
    EXPECT_TRUE(packet.has_value()) << name << " is no whole packet";
    if (packet) messages.insert(messages.end(), packet->begin(), packet->end());
  }
  return messages;
}

}  // namespace fileroll::testing
