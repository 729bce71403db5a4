// A run killed on entering the nth call of each file system call that
// changes a node's state, for every n the run reaches, or that call failing
// with EIO: crashmail tosses what the run left, an undisturbed run follows
// and is tossed too, and then every TIC is in the echo exactly once,
// nothing went to BAD or was taken for a dupe, the seen-list holds each TIC
// once, and each new TIC was reported once: by the disturbed run when it
// recorded them, else by the run after it. The randomised campaign of
// killed rounds is a soak of its own (make soak).
#include <gtest/gtest.h>

#include <sys/syscall.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "e2e_crashmail.h"
#include "e2e_node.h"
#include "e2e_syscalls.h"

namespace fileroll {
namespace {

using testing::E2eNode;
using testing::FileExists;
using testing::ReadFile;
using testing::SyscallFault;

constexpr int kNewTics = 4;
constexpr int kEarlierTics = 2;

enum class SeenList { kNone, kPlain, kDosMarks };

struct Shape {
  const char* name;
  bool post;          // PKTDIR set
  bool earlierPost;   // a run posted, and crashmail tossed it, before
  SeenList seenList;  // before the first run: none, one name, or one name
                      // and more 0x1A marks than the new names fill
  // The file system refuses a rename that keeps an existing name
  // (renameat2 says EINVAL), so a packet gets its name by a link and an
  // unlink.
  bool noRenameNoReplace = false;
  // Three announce groups beside the node-wide post: ZERO takes AREA0 into
  // its echo and a report file, REST every other area into its echo, POINT
  // both into a netmail to a point and a report file.
  bool groups = false;
};

constexpr char kPoint[] = "2:5020/1234.1";

// Where a TIC of area AREA<area> goes, by the tosser's folders.
std::vector<std::string> AudiencesOf(const Shape& shape, int area) {
  if (!shape.groups) return {"echo"};
  return {"newfiles", area == 0 ? "zero.files" : "rest.files", "netmail"};
}

// The seen-list without the 0x1A marks a DOS editor left at its end.
std::string WithoutMarks(std::string seen) {
  while (!seen.empty() && seen.back() == '\x1A') seen.pop_back();
  return seen;
}

// What happens to the chosen call.
struct Disturbance {
  const char* name;
  const char* action;  // the shim's: "kill" on entry, or an errno number
};

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }
void PrintTo(const Disturbance& disturbance, std::ostream* out) { *out << disturbance.name; }

// The calls that change what a run leaves, and the part of the path that
// picks out the seen-list's writes. The others write files that have no
// name yet: a kill or failure there leaves what one at the next call does.
struct CallAt {
  const char* call;
  const char* part;
};
const CallAt kCalls[] = {
    {"open", ""},      {"openat", ""},   {"write", "fileroll.dup"}, {"pwrite", "fileroll.dup"},
    {"ftruncate", ""}, {"fsync", ""},    {"fdatasync", ""},         {"rename", ""},
    {"renameat", ""},  {"renameat2", ""}, {"link", ""},             {"linkat", ""},
    {"unlink", ""},    {"unlinkat", ""},
};

// Every folder and file under `root` but the entry `kept` (the program),
// put back as they were before each case: copying the program for each
// node would cost more than the runs.
class FolderState {
 public:
  FolderState(std::string root, std::string kept) : root_(std::move(root)), kept_(std::move(kept)) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
      const std::string relative = std::filesystem::relative(entry.path(), root_).string();
      if (relative == kept_) continue;
      if (entry.is_directory()) {
        folders_.push_back(relative);
      } else {
        files_.emplace_back(relative, ReadFile(entry.path().string()));
      }
    }
  }

  void Restore() const {
    for (const auto& entry : std::filesystem::directory_iterator(root_)) {
      if (entry.path().filename() != kept_) std::filesystem::remove_all(entry.path());
    }
    for (const std::string& folder : folders_) testing::MakeDir(root_ + folder);
    for (const auto& [file, bytes] : files_) testing::WriteFile(root_ + file, bytes);
  }

 private:
  std::string root_;
  std::string kept_;
  std::vector<std::string> folders_;
  std::vector<std::pair<std::string, std::string>> files_;
};

std::multiset<std::string> Bases(char letter, int count) {
  std::multiset<std::string> bases;
  for (int i = 0; i < count; ++i) bases.insert(testing::TicBase(letter, i));
  return bases;
}

// A node with one TIC seen unless the shape has no seen-list, kEarlierTics
// posted before when the shape says so, and kNewTics new ones.
class DisturbedNode {
 public:
  explicit DisturbedNode(const Shape& shape) : shape_(shape) {
    if (shape.groups) {
      tosser_.emplace("2:5020/1234", std::vector<std::string>{"NEWFILES", "ZERO.FILES", "REST.FILES"},
                      std::vector<std::string>{}, std::vector<std::string>{kPoint});
    } else {
      tosser_.emplace("2:5020/1234", "NEWFILES");
    }
    node_.Support("header.tpl", "NEW FILES\r\n");
    std::string settings = shape.post ? testing::Lines({"VIEW 1", "PKTDIR " + tosser_->Inbound(), "ECHO NEWFILES",
                                                        "ADDRESS 2:5020/1234", "ORIGIN Test node"})
                                      : testing::Lines({"VIEW 1"});
    if (shape.groups) {
      settings += testing::Lines({"GROUP ZERO", "AREAS AREA0", "ECHO ZERO.FILES", "REPORT " + node_.dir / "zero.txt",
                                  "GROUP REST", "AREAS * !AREA0", "ECHO REST.FILES", "VIEW 2", "GROUP POINT",
                                  "AREAS AREA?", std::string("NETMAIL ") + kPoint + " Point Sysop",
                                  "REPORT " + node_.dir / "point.txt", "VIEW 0"});
    }
    node_.Support("fileroll.cfg", settings);
    if (shape.seenList != SeenList::kNone) {
      const std::string marks(shape.seenList == SeenList::kDosMarks ? 64 : 0, '\x1A');
      node_.Support("fileroll.dup", testing::Lines({testing::TicBase('O', 0)}) + marks);
      node_.Announce(testing::TicBase('O', 0));
    }
    if (shape.earlierPost) {
      for (const std::string& base : Bases('E', kEarlierTics)) node_.Announce(base, "AREA0");
      const testing::ProgramResult earlier = node_.Run();
      EXPECT_EQ(earlier.exitCode, 0) << earlier.err;
      Toss();
    }
    for (int i = 0; i < kNewTics; ++i) node_.Announce(testing::TicBase('K', i), "AREA" + std::to_string(i % 2));
  }

  // What the node and the tosser hold now, to go back to.
  void Save() {
    nodeState_.emplace(node_.dir.path(), "fileroll");
    tosserState_.emplace(tosser_->Folder(), "");
  }
  void Restore() const {
    nodeState_->Restore();
    tosserState_->Restore();
  }

  testing::ProgramResult Run(const SyscallFault& fault) const {
    std::vector<SyscallFault> faults;
    if (!fault.call.empty()) faults.push_back(fault);
    if (shape_.noRenameNoReplace) faults.push_back({"renameat2", 0, std::to_string(EINVAL), ""});
    return testing::RunProgram({node_.dir / "inbound", node_.dir / "files", node_.Report()},
                               testing::UnderShim(node_.Options(), node_.dir / "calls.log", faults));
  }

  // The calls an undisturbed run makes, by its log.
  std::vector<testing::Syscall> Calls(const testing::ProgramResult& run) const {
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return testing::ReadSyscallLog(node_.dir / "calls.log");
  }

  void Toss() {
    if (!shape_.post) return;
    const testing::ProgramResult toss = tosser_->Toss();
    EXPECT_EQ(toss.exitCode, 0) << toss.out << toss.err;
  }

  // Runs with `fault`, tosses, runs undisturbed and tosses again, and
  // checks what each step leaves. `linkGap`: the fault falls between the
  // link that gives the staged packet its name and the unlink of the staged
  // name, where a tosser that takes the packet leaves nothing to tell it
  // from one not yet posted: the copy posted again carries the same MSGIDs,
  // and the tosser's dupe check keeps it out of the echo.
  void DisturbAndRecover(const SyscallFault& fault, bool linkGap) {
    const std::string seenBefore = WithoutMarks(ReadFile(node_.Dup()));
    const std::string reportBefore = FileExists(node_.Report()) ? ReadFile(node_.Report()) : "";
    const std::multiset<std::string> fresh = Bases('K', kNewTics);

    const testing::ProgramResult disturbed = Run(fault);
    if (fault.action == "kill") {
      ASSERT_EQ(disturbed.exitCode, 128 + SIGKILL) << "the run never reached the call: " << disturbed.err;
    } else if (disturbed.exitCode != 0) {
      ASSERT_EQ(disturbed.exitCode, 1) << disturbed.err;
      EXPECT_TRUE(disturbed.err.starts_with("fileroll: ")) << disturbed.err;
      EXPECT_EQ(std::count(disturbed.err.begin(), disturbed.err.end(), '\n'), 1) << disturbed.err;
    }
    const std::string seen = WithoutMarks(ReadFile(node_.Dup()));
    ASSERT_TRUE(seen.starts_with(seenBefore)) << "the seen-list lost lines";
    const std::string gained = seen.substr(seenBefore.size());
    const std::string report = FileExists(node_.Report()) ? ReadFile(node_.Report()) : "";
    if (!report.empty() && report != reportBefore) {
      EXPECT_EQ(testing::Listed(report), fresh) << "the report in place";
    }
    if (!gained.empty()) {
      EXPECT_EQ(testing::SeenNames(gained), fresh);
      EXPECT_TRUE(gained.ends_with("\r\n"));
      EXPECT_NE(report, reportBefore) << "recorded without a report";
    }
    Toss();

    const testing::ProgramResult rerun = Run({});
    ASSERT_EQ(rerun.exitCode, 0) << rerun.err;
    Toss();
    const std::string reported = FileExists(node_.Report()) ? ReadFile(node_.Report()) : "";
    EXPECT_EQ(testing::Listed(reported), gained.empty() ? fresh : std::multiset<std::string>{})
        << "the report of the run after";
    ExpectEveryTicOnce(linkGap);
  }

 private:
  void ExpectEveryTicOnce(bool linkGap) const {
    std::multiset<std::string> all = Bases('K', kNewTics);
    if (shape_.seenList != SeenList::kNone) all.insert(testing::TicBase('O', 0));
    if (shape_.earlierPost) all.merge(Bases('E', kEarlierTics));
    EXPECT_EQ(testing::SeenNames(ReadFile(node_.Dup())), all);
    EXPECT_FALSE(FileExists(node_.dir / "fileroll.jnl"));
    for (const std::string& name : testing::Litter(node_)) {
      for (const char* report : {"report.txt.", "zero.txt.", "point.txt."}) {
        EXPECT_FALSE(name.starts_with(report)) << name << " left";
      }
    }
    if (!shape_.post) return;

    EXPECT_TRUE(tosser_->InboundEmpty()) << "left in PKTDIR";
    all.erase(testing::TicBase('O', 0));
    std::vector<testing::FtnMessage> tossed;
    const std::vector<std::string> folders =
        shape_.groups ? std::vector<std::string>{"newfiles", "zero.files", "rest.files", "netmail"}
                      : std::vector<std::string>{"echo"};
    for (const std::string& folder : folders) {
      const std::vector<testing::FtnMessage> area = tosser_->Area(folder);
      tossed.insert(tossed.end(), area.begin(), area.end());
      for (const std::string& base : all) {
        // The earlier TICs are of AREA0, the new ones of AREA<i % 2>.
        const int number = base[0] == 'K' ? std::stoi(base.substr(1)) % 2 : 0;
        const std::vector<std::string> audiences = AudiencesOf(shape_, number);
        const bool takes = std::find(audiences.begin(), audiences.end(), folder) != audiences.end();
        EXPECT_EQ(testing::LinesWith(area, base + ".ZIP"), takes ? 1u : 0u) << base << " in " << folder;
      }
    }
    if (!linkGap) {
      std::set<std::string> unique;
      for (const testing::FtnMessage& m : tossed) unique.insert(testing::Msgid(m));
      EXPECT_EQ(unique.size(), tossed.size()) << "a MSGID is used twice";
      const std::string log = tosser_->Log();
      EXPECT_EQ(testing::LoggedTotal(log, "Bad messages"), 0);
      EXPECT_EQ(testing::LoggedTotal(log, "Duplicate messages"), 0);
      EXPECT_TRUE(tosser_->Area("bad").empty());
      EXPECT_TRUE(tosser_->Area("default").empty());
      return;
    }
    const std::vector<testing::FtnMessage>& echo = tossed;
    std::set<std::string> msgids;
    for (const testing::FtnMessage& m : echo) msgids.insert(testing::Msgid(m));
    EXPECT_EQ(msgids.size(), echo.size());
    for (const testing::FtnMessage& m : tosser_->Area("bad")) {
      EXPECT_EQ(msgids.count(testing::Msgid(m)), 1u) << "in BAD, and no copy of a message in the echo";
    }
  }

  Shape shape_;
  E2eNode node_;
  std::optional<testing::Tosser> tosser_;
  std::optional<FolderState> nodeState_;
  std::optional<FolderState> tosserState_;
};

class PacketKill : public ::testing::TestWithParam<std::tuple<Shape, Disturbance>> {};

TEST_P(PacketKill, ADisturbedCallThenAnUndisturbedRunReportAndPostEveryTicOnce) {
  const auto& [shape, disturbance] = GetParam();
  if (!testing::HaveSyscallShim()) GTEST_SKIP() << "the system-call shim is built on Linux only";
  if (shape.post && !testing::HaveCrashmail()) GTEST_SKIP() << "crashmail is not installed (apt-get install crashmail)";
  // A case runs the program three or four times: under valgrind the table
  // would take many minutes, and the calls it counts are the program's
  // own, which the Release and sanitizer builds run.
  if (std::getenv("FILEROLL_TEST_WRAPPER") != nullptr) GTEST_SKIP() << "too slow under the test wrapper";

  DisturbedNode node(shape);
  node.Save();
  const std::vector<testing::Syscall> calls = node.Calls(node.Run({}));
  // The how-many-th unlink removes the staged name of a packet given its
  // name by a link.
  int stagedUnlink = 0;
  if (shape.noRenameNoReplace) {
    int unlinks = 0;
    for (const testing::Syscall& c : calls) {
      if (c.call != "unlink") continue;
      ++unlinks;
      if (c.path.ends_with(".fileroll")) stagedUnlink = unlinks;
    }
    EXPECT_GT(stagedUnlink, 0) << "no packet was given its name by a link";
  }
  int cases = 0;
  std::string tally;
  for (const CallAt& at : kCalls) {
    const auto count = std::count_if(calls.begin(), calls.end(), [&at](const testing::Syscall& c) {
      return c.call == at.call &&
             (c.path.find(at.part) != std::string::npos || c.path2.find(at.part) != std::string::npos);
    });
    if (count > 0) tally += std::string(" ") + at.call + " " + std::to_string(count);
    for (int n = 1; n <= count; ++n) {
      SCOPED_TRACE(std::string(disturbance.name) + " " + at.call + " " + std::to_string(n) + " " + at.part);
      node.Restore();
      const bool linkGap = std::string_view(at.call) == "unlink" && n == stagedUnlink;
      node.DisturbAndRecover({at.call, n, disturbance.action, at.part}, linkGap);
      ++cases;
      if (HasFatalFailure()) return;
    }
  }
  EXPECT_GT(cases, 0) << "the run made none of the calls";
  std::printf("%s at %d calls:%s\n", disturbance.name, cases, tally.c_str());
}

std::string ParamName(const ::testing::TestParamInfo<PacketKill::ParamType>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PacketKill,
    ::testing::Combine(::testing::Values(Shape{"PostingOverDosMarks", true, false, SeenList::kDosMarks},
                                         Shape{"PostingAfterAnEarlierPost", true, true, SeenList::kPlain},
                                         Shape{"WithoutPktdirOnANewNode", false, false, SeenList::kNone}),
                       ::testing::Values(Disturbance{"KilledOnEntering", "kill"},
                                         Disturbance{"FailingWithEIO", "5"})),
    ParamName);
INSTANTIATE_TEST_SUITE_P(
    Groups, PacketKill,
    ::testing::Combine(::testing::Values(Shape{"ThreeGroupsTwoEchoesAndANetmail", true, true, SeenList::kPlain,
                                               false, true}),
                       ::testing::Values(Disturbance{"KilledOnEntering", "kill"},
                                         Disturbance{"FailingWithEIO", "5"})),
    ParamName);
INSTANTIATE_TEST_SUITE_P(
    LinkAndUnlink, PacketKill,
    ::testing::Combine(::testing::Values(Shape{"PostingWithoutRenameNoReplace", true, false, SeenList::kPlain, true}),
                       ::testing::Values(Disturbance{"KilledOnEntering", "kill"})),
    ParamName);

// The call that renames a file into place, as the C library makes it.
#ifdef SYS_rename
constexpr long kRenameCall = SYS_rename;
#else
constexpr long kRenameCall = SYS_renameat;
#endif

// A posting run killed as it renames a file into place leaves its
// temporary file with a name: of the report, the serial files, the journal,
// the staged packet, or the journal marked as delivering (the system names
// each one just before the rename).
// The next run, with a new TIC to post, removes it: the node's folder and
// PKTDIR hold only their own files.
TEST(PacketKill, TheTemporaryFileOfAPostKilledAtItsRenameIsRemovedByTheNextRun) {
  E2eNode node;
  testing::MakeDir(node.dir / "pkt");
  node.Support("fileroll.cfg", testing::Lines({"VIEW 0", "PKTDIR pkt", "ECHO NEWFILES", "ADDRESS 2:5020/1234"}));
  const auto temporaries = [&node] {
    std::vector<std::string> names;
    for (const std::string& folder : {node.dir.path(), node.dir / "pkt"}) {
      for (const std::string& name : testing::FolderNames(folder)) {
        if (name.find(".fileroll-") != std::string::npos) names.push_back(name);
      }
    }
    return names;
  };
  // The journal is written twice: before the packet is staged, and once
  // more to say that its delivery has begun.
  const std::vector<std::string> targets = {"report.txt", "fileroll.msgid", "fileroll.msgid.copy", "fileroll.jnl",
                                             ".fileroll", "fileroll.jnl"};
  int arrived = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("killed on entering rename " + std::to_string(n));
    ASSERT_LE(n, 10) << "the run never ended";
    node.Announce(testing::TicBase('T', arrived++));
    const auto killed = testing::RunKilledAtNthCall({node.dir / "inbound", node.dir / "files", node.Report()},
                                                    node.Options(), kRenameCall, n);
    if (killed.exitCode == 125) GTEST_SKIP() << "the program cannot be traced here: " << killed.err;
    if (killed.exitCode != 128 + SIGKILL) {
      ASSERT_EQ(killed.exitCode, 0) << killed.err;
      EXPECT_EQ(n, static_cast<int>(targets.size()) + 1) << "a rename more or less than the post's files";
      break;
    }
    const std::vector<std::string> left = temporaries();
    ASSERT_EQ(left.size(), 1u);
    if (n <= static_cast<int>(targets.size())) {
      EXPECT_NE(left[0].find(targets[n - 1] + ".fileroll-"), std::string::npos) << left[0];
    }
    node.Announce(testing::TicBase('T', arrived++));
    const testing::ProgramResult next = node.Run();
    ASSERT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
    EXPECT_EQ(testing::Litter(node), (std::vector<std::string>{"fileroll.cfg", "fileroll.dup", "fileroll.msgid",
                                                                "fileroll.msgid.copy", "pkt", "report.txt"}));
  }
}

}  // namespace
}  // namespace fileroll
