// The report posted into the echo as a packet in PKTDIR, exactly once
// across kills. The seen-list append is the commit point:
//   1. a journal beside the seen-list says what is to be staged and what
//      the append will write;
//   2. the packet is staged under a name no tosser picks up, and synced
//      (after the journal, so that a kill never leaves a staged packet that
//      no journal names);
//   3. the seen-list is appended (the run's commit);
//   4. the staged packet gets its .pkt name, never over another file;
//   5. the journal goes.
// A run that finds a journal first finishes that post when the seen-list
// holds its append (the packet goes in place), else undoes it (the append
// cut back, the staged packet removed: those TICs are reported again).
#pragma once

#include <optional>
#include <string>

#include "base/status.h"
#include "intake/seen_list.h"
#include "platform/env.h"
#include "post/post.h"
#include "report/report_file.h"
#include "run/journal.h"

namespace fileroll {

class PacketPost {
 public:
  // `pktDir` and `nodeDir` end with the separator.
  PacketPost(Env& env, Post post, std::size_t msgSize, std::string pktDir, std::string nodeDir);
  PacketPost(const PacketPost&) = delete;
  PacketPost& operator=(const PacketPost&) = delete;
  // Removes what was staged and not yet committed.
  ~PacketPost();

  // Reads the journal a killed run may have left.
  Status LoadJournal();
  bool HasJournal() const { return journal_.has_value(); }
  // Finishes or undoes that post; called under the seen-list's lock.
  Status Recover(LockedFile& seen);

  // Steps 1 and 2 for the finished report.
  Status Stage(const ReportCopy& report, const AppendPlan& append);
  // The append (step 3) succeeded: the staged packet is committed.
  void Committed() { committed_ = true; }
  // Steps 4 and 5. A failure here leaves the journal for the next run.
  Status Deliver();
  // The path of the last packet this run put in place; empty: none.
  const std::string& placed() const { return placed_; }

 private:
  Status AllocateSerials(std::size_t count, std::uint32_t* first);
  Status PutInPlace(const Journal& journal);
  Status RemoveJournal();
  void Discard();

  Env& env_;
  Post post_;
  std::size_t msgSize_;
  std::string pktDir_;
  std::string nodeDir_;
  std::optional<Journal> journal_;  // the one found, or the one this run wrote
  bool staged_ = false;
  bool committed_ = false;
  std::string placed_;
};

}  // namespace fileroll
