// A small node on the in-memory Env that posts its report as a packet into
// /node/pkt/, for the tests of the post's steps, its journal and its
// recovery after a failure or a crash.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "fake_env.h"
#include "ftn_messages.h"

namespace fileroll::testing {

inline constexpr char kNodePktDir[] = "/node/pkt/";
inline constexpr char kNodeReport[] = "/node/out/report.txt";
inline constexpr char kNodeSeen[] = "/node/fileroll.dup";
inline constexpr char kNodeJournal[] = "/node/fileroll.jnl";
inline constexpr char kNodeSerials[] = "/node/fileroll.msgid";

struct PacketNodeShape {
  int view = 1;
  std::string seen{};     // the seen-list before the first run; empty: none
  int newTics = 2;        // TICs of files that are there: NEW0000.ZIP, ...
  std::string msgSize{};  // MSGSIZE, when not empty
  bool oldTics = true;    // the TICs seen, hidden and held below
  bool renameInTwoSteps = false;  // a file system without a one-step rename (see FakeEnv)
  bool groups = false;  // the announce groups below, beside the node-wide post
};

// The groups of a node with `groups`: NODES takes NODELIST into its echo and
// a report file; TOOLS every area but NODELIST into its echo only; POINT
// both areas into a netmail to a point and a report file.
inline constexpr char kNodesReport[] = "/node/out/nodes.txt";
inline constexpr char kPointReport[] = "/node/out/point.txt";
inline constexpr char kPointAddress[] = "2:5020/1234.7";
inline constexpr char kPointName[] = "Point Sysop";

// The node: fileroll.cfg with the view and PKTDIR, ECHO and ADDRESS; the
// templates; a TIC already seen (OLD), one in a hidden area (SECRET), one
// whose file has not arrived (LATE), unless `oldTics` is false, and
// `newTics` new ones.
void MakePacketNode(FakeEnv& env, const PacketNodeShape& shape);
// fileroll.cfg as MakePacketNode writes it, with PKTDIR taken out unless
// `posting`.
void WriteNodeSettings(FakeEnv& env, const PacketNodeShape& shape, bool posting);

// New TICs of files that are there, numbered from `first`.
void ArriveTics(FakeEnv& env, int first, int count);
// The name of the file of new TIC `i`.
std::string NewFileName(int i);

struct NodeRun {
  int exitCode = -1;
  std::string errors;
};
NodeRun RunNode(FakeEnv& env);

// How many lines of the seen-list are `name`.
std::size_t SeenCount(const FakeEnv& env, const std::string& name);

// The names in PKTDIR ending in `suffix`, sorted.
std::vector<std::string> PktDirNames(const FakeEnv& env, const std::string& suffix);
// Where a message went: "AREA:<tag>" for an echo's, "netmail to <name>"
// for a netmail.
std::string Audience(const FtnMessage& message);
// The messages of `messages` that went to `audience`.
std::vector<FtnMessage> To(const std::vector<FtnMessage>& messages, const std::string& audience);

// The messages of every *.pkt in PKTDIR, in the order of their names. A
// file there that is no whole packet fails the calling test.
std::vector<FtnMessage> PostedMessages(const FakeEnv& env);

}  // namespace fileroll::testing
