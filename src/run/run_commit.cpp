#include "run/run_commit.h"

#include "base/format.h"
#include "platform/program_path.h"
#include "run/leftovers.h"

namespace fileroll {

void RunCommit::RemoveLeftovers(const SeenList& seen, const std::string& nodeDir) {
  if (!seen.IsOpen()) return;
  // A folder that cannot be listed here fails the report's own steps, with
  // their message.
  if (!toConsole_) RemoveTempFilesOf(env_, outPutName_);
  RemoveTempFilesOf(env_, nodeDir, {kSerialFileName, kSerialCopyFileName, kJournalFileName});
}

Status RunCommit::Publish(ReportFile& report, SeenList& seen, PacketPost* post) {
  FILEROLL_TRY(report.Publish(env_));
  if (post == nullptr) return KeptWhenInDoubt(seen.Commit(), seen, nullptr);
  AppendPlan plan;
  FILEROLL_TRY(seen.PlanCommit(&plan));
  FILEROLL_TRY(post->Stage(*report.copy(), plan));
  FILEROLL_TRY(KeptWhenInDoubt(seen.Commit(plan), seen, post));
  post->Committed();
  keepReport_ = true;
  return post->Deliver().About("cannot post ");
}

Status RunCommit::KeptWhenInDoubt(Status appended, const SeenList& seen, PacketPost* post) {
  if (appended.ok() || !seen.AppendInDoubt()) return appended;
  // The list may hold the run's names: without the report (and the post)
  // those TICs would never be announced.
  keepReport_ = true;
  if (post == nullptr) return Status::Failed(appended.message(), "the report is kept, as the seen-list may hold its TICs");
  post->KeepForNextRun();
  return Status::Failed(appended.message(), "the report, " + std::string(kJournalFileName) +
                                                 " and the staged packet are kept for the next run");
}

Status RunCommit::NothingNew(SeenList& seen) {
  bool removed = false;
  FILEROLL_TRY(RemoveReport(&removed));
  // Gone for good before the seen-list grows, like a new report is there
  // for good.
  if (removed) FILEROLL_TRY(env_.SyncFolder(FolderOf(outPutName_)).Of(outPutName_).About("cannot remove report "));
  return seen.Commit();
}

Status RunCommit::Abandon(Status failure) {
  bool removed = false;
  if (!failure.IsLocked() && !keepReport_) (void)RemoveReport(&removed);
  return failure;
}

Status RunCommit::RemoveReport(bool* removed) {
  *removed = false;
  if (toConsole_) return Status::Ok();
  const Status status = env_.RemoveFile(outPutName_);
  *removed = status.ok();
  if (status.IsNotFound()) return Status::Ok();
  return status.About("cannot remove report ");
}

}  // namespace fileroll
