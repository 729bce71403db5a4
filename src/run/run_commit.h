// The end of a run, in one place. The report is put in place (or, when
// nothing is new, an old one is removed) and only then is the seen-list
// appended: a TIC is never recorded without its report. When any step of
// the run fails, Abandon leaves no report at OutPutName, and the seen-list
// is as before (its own append undoes itself).
#pragma once

#include <string>
#include <vector>

#include "base/status.h"
#include "intake/seen_list.h"
#include "platform/env.h"
#include "report/report_file.h"
#include "run/packet_post.h"

namespace fileroll {

// Puts the finished reports in place and makes that durable: one a
// report; several (whose syncs were left to the caller) synced at once,
// renamed, and each folder synced once.
Status PublishReports(Env& env, const std::vector<ReportFile*>& reports);

class RunCommit {
 public:
  // `toConsole`: the report goes to standard output, and no file at
  // OutPutName is made, removed or tidied.
  RunCommit(Env& env, std::string outPutName, bool toConsole = false)
      : env_(env), outPutName_(std::move(outPutName)), toConsole_(toConsole) {}

  // A group's report file: it is put in place, removed or left as
  // OutPutName is.
  void AddGroupReport(std::string path) { groupReports_.push_back(std::move(path)); }

  // Removes the temporary files that killed runs left: reports beside
  // OutPutName, and the post's serial files and journal in `nodeDir`. Only
  // while the seen-list is locked: then no other run is writing one.
  void RemoveLeftovers(const SeenList& seen, const std::string& nodeDir);

  // Removes the old report of every file that takes nothing this run, puts
  // the finished `reports` in place, then appends the seen-list; with a
  // post, its packet (every message of `announcements`) is staged before
  // the append and put in place after.
  Status Publish(const std::vector<ReportFile*>& reports, SeenList& seen, PacketPost* post,
                 const std::vector<Announcement>& announcements);
  // Nothing new: the old reports go, so no script posts them again; then
  // the seen-list gets the TICs judged for good (hidden ones).
  Status NothingNew(SeenList& seen);

  // The run failed: returns `failure` after removing whatever stands at
  // OutPutName and the group reports' files, unless another run holds the seen-list (its report must
  // survive until it is posted) or this run's names are recorded already
  // (only its packet is not in place yet: the next run puts it there) or
  // may be (the append failed and so did its undo).
  Status Abandon(Status failure);

 private:
  // Removes the reports at OutPutName (unless on standard output) and
  // every group file not in `kept`, and makes that durable.
  Status RemoveReports(const std::vector<ReportFile*>& kept);
  Status RemoveReport(const std::string& path, bool* removed);
  // `appended` unless it failed leaving the seen-list in doubt: then the
  // report and the post are kept, and the failure says so.
  Status KeptWhenInDoubt(Status appended, const SeenList& seen, PacketPost* post);

  Env& env_;
  std::string outPutName_;
  bool toConsole_;
  std::vector<std::string> groupReports_;
  bool keepReport_ = false;  // the seen-list has (or may have) the run's names
};

}  // namespace fileroll
