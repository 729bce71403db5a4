#include "run/run_commit.h"

#include "base/format.h"
#include "platform/program_path.h"
#include "run/leftovers.h"

namespace fileroll {

void RunCommit::RemoveLeftovers(const SeenList& seen, const std::string& nodeDir) {
  if (!seen.IsOpen()) return;
  // A folder that cannot be listed here fails the report's own steps, with
  // their message.
  RemoveTempFilesOf(env_, outPutName_);
  RemoveTempFilesOf(env_, nodeDir, {kSerialFileName, kSerialCopyFileName, kJournalFileName});
}

Status RunCommit::Publish(ReportFile& report, SeenList& seen, PacketPost* post) {
  FILEROLL_TRY(report.Publish(env_));
  if (post == nullptr) return seen.Commit();
  AppendPlan plan;
  FILEROLL_TRY(seen.PlanCommit(&plan));
  FILEROLL_TRY(post->Stage(*report.copy(), plan));
  FILEROLL_TRY(seen.Commit(plan));
  post->Committed();
  committed_ = true;
  return post->Deliver().About("cannot post ");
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
  if (!failure.IsLocked() && !committed_) (void)RemoveReport(&removed);
  return failure;
}

Status RunCommit::RemoveReport(bool* removed) {
  const Status status = env_.RemoveFile(outPutName_);
  *removed = status.ok();
  if (status.IsNotFound()) return Status::Ok();
  return status.About("cannot remove report ");
}

}  // namespace fileroll
