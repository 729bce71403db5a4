// The report posted into the echo as a packet in PKTDIR, exactly once
// across kills. The seen-list append is the commit point:
//   1. a journal beside the seen-list says what is to be staged and what
//      the append will write;
//   2. the packet is staged under a name no tosser picks up, and synced
//      (after the journal, so that a kill never leaves a staged packet that
//      no journal names);
//   3. the seen-list is appended (the run's commit);
//   4. the journal is marked: the packet is being delivered;
//   5. the staged packet gets its .pkt name, never over another file;
//   6. the journal goes.
// A run that finds a journal first finishes that post when the seen-list
// holds its append, else undoes it (the append cut back, the staged packet
// removed: those TICs are reported again). A list that is neither the old
// one nor one the append or its undo passes through, and a marked journal
// whose append is not all there, fail the run and touch nothing.
// Finishing repeats steps 4 to 6, each safe to repeat:
//  - the staged packet is gone: after the mark, the rename was made (and
//    the tosser may have taken the .pkt already); before it, the packet was
//    lost unposted, which fails the run and keeps the journal;
//  - a .pkt name is the staged file itself (a rename in two steps, link and
//    unlink, cut between them): it is posted, and only the staged name goes;
//  - otherwise the rename was not made, and is made now.
// Where the file system renames in one step (renameat2 with
// RENAME_NOREPLACE; MoveFileEx) this posts once whatever point a kill hits
// and whenever the tosser takes packets. Where it cannot, the rename is a
// link and an unlink, and one gap stays that no order of steps closes: a
// kill between the two, then the tosser taking the .pkt before the next
// run, leaves the staged name alone, as a rename not yet made would. The
// next run posts it again, with the same MSGIDs, which a tosser's dupe
// check drops.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/status.h"
#include "intake/seen_list.h"
#include "platform/env.h"
#include "post/post.h"
#include "report/report_file.h"
#include "run/journal.h"

namespace fileroll {

// One report to post: into an echo, or as a netmail (post.netmailTo).
struct Announcement {
  Post post;
  const ReportCopy* report;
};

class PacketPost {
 public:
  // `pktDir` (absolute: the journal names it for runs in any folder) and
  // `nodeDir` end with the separator.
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

  // Steps 1 and 2 for the finished report, posted as the post given above.
  Status Stage(const ReportCopy& report, const AppendPlan& append);
  // Steps 1 and 2 for several reports: one packet holds the messages of
  // every announcement, in order, each report split into parts as its post
  // has room for, the serials running on across them all. The header is
  // the first announcement's (the posts share the address, the password
  // and the time); the serials never fall below the clock of the post
  // given above. With no announcement nothing is staged.
  Status Stage(const std::vector<Announcement>& announcements, const AppendPlan& append);
  // The append (step 3) succeeded: the staged packet is committed.
  void Committed() { keep_ = true; }
  // The append failed and its undo too: the journal and the staged packet
  // stay for the next run to finish or undo.
  void KeepForNextRun() { keep_ = true; }
  // Steps 4 to 6. A failure here leaves the journal for the next run.
  Status Deliver();
  // The path of the last packet this run put in place; empty: none.
  const std::string& placed() const { return placed_; }

 private:
  Status AllocateSerials(std::size_t count, std::uint32_t* first);
  // Steps 4 and 5 for journal_, from wherever a run left them.
  Status PutInPlace();
  Status RemoveJournal();
  void Discard();
  std::string JournalPath() const { return nodeDir_ + kJournalFileName; }
  bool Journaled() const { return !journal_->append.tail.empty(); }

  Env& env_;
  Post post_;
  std::size_t msgSize_;
  std::string pktDir_;
  std::string nodeDir_;
  std::optional<Journal> journal_;  // the one found, or the one this run wrote
  bool staged_ = false;
  std::string placed_;
  bool keep_ = false;  // what was staged stays for the next run
};

}  // namespace fileroll
