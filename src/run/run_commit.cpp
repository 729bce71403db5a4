#include "run/run_commit.h"

#include <algorithm>
#include <thread>

#include "base/format.h"
#include "platform/program_path.h"
#include "run/leftovers.h"

namespace fileroll {

namespace {

// The reports' syncs at once (each on a thread of its own but the first,
// so that the file system can commit them together); the first failure in
// their order.
Status SyncAll(const std::vector<ReportFile*>& reports) {
  std::vector<Status> synced(reports.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < reports.size(); ++i) {
    threads.emplace_back([&synced, &reports, i] { synced[i] = reports[i]->Sync(); });
  }
  synced[0] = reports[0]->Sync();
  for (std::thread& thread : threads) thread.join();
  for (const Status& status : synced) FILEROLL_TRY(status);
  return Status::Ok();
}

bool Written(const std::vector<ReportFile*>& reports, const std::string& path) {
  return std::any_of(reports.begin(), reports.end(), [&path](const ReportFile* r) { return r->path() == path; });
}

}  // namespace

Status PublishReports(Env& env, const std::vector<ReportFile*>& reports) {
  if (reports.size() == 1) return reports.front()->Publish(env);
  if (reports.empty()) return Status::Ok();
  FILEROLL_TRY(SyncAll(reports));
  for (ReportFile* report : reports) FILEROLL_TRY(report->PutInPlace());
  // One sync for each folder the reports went into, once all are there.
  std::vector<std::string> folders;
  for (const ReportFile* report : reports) {
    const std::string folder = FolderOf(report->path());
    if (!report->InFolder() || std::find(folders.begin(), folders.end(), folder) != folders.end()) continue;
    folders.push_back(folder);
    FILEROLL_TRY(env.SyncFolder(folder).Of(report->path()).About("cannot write report "));
  }
  return Status::Ok();
}

void RunCommit::RemoveLeftovers(const SeenList& seen, const std::string& nodeDir) {
  if (!seen.IsOpen()) return;
  // A folder that cannot be listed here fails the report's own steps, with
  // their message.
  if (!toConsole_) RemoveTempFilesOf(env_, outPutName_);
  for (const std::string& path : groupReports_) RemoveTempFilesOf(env_, path);
  RemoveTempFilesOf(env_, nodeDir, {kSerialFileName, kSerialCopyFileName, kJournalFileName});
}

Status RunCommit::Publish(const std::vector<ReportFile*>& reports, SeenList& seen, PacketPost* post,
                          const std::vector<Announcement>& announcements) {
  FILEROLL_TRY(RemoveReports(reports));
  FILEROLL_TRY(PublishReports(env_, reports));
  if (post == nullptr || announcements.empty()) return KeptWhenInDoubt(seen.Commit(), seen, nullptr);
  AppendPlan plan;
  FILEROLL_TRY(seen.PlanCommit(&plan));
  FILEROLL_TRY(post->Stage(announcements, plan));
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
  FILEROLL_TRY(RemoveReports({}));
  return seen.Commit();
}

Status RunCommit::Abandon(Status failure) {
  bool removed = false;
  if (failure.IsLocked() || keepReport_) return failure;
  if (!toConsole_) (void)RemoveReport(outPutName_, &removed);
  for (const std::string& path : groupReports_) (void)RemoveReport(path, &removed);
  return failure;
}

// Gone for good before the seen-list grows, like a new report is there
// for good.
Status RunCommit::RemoveReports(const std::vector<ReportFile*>& kept) {
  std::vector<std::string> paths = groupReports_;
  if (!toConsole_) paths.insert(paths.begin(), outPutName_);
  for (const std::string& path : paths) {
    if (Written(kept, path)) continue;
    bool removed = false;
    FILEROLL_TRY(RemoveReport(path, &removed));
    if (removed) FILEROLL_TRY(env_.SyncFolder(FolderOf(path)).Of(path).About("cannot remove report "));
  }
  return Status::Ok();
}

Status RunCommit::RemoveReport(const std::string& path, bool* removed) {
  *removed = false;
  const Status status = env_.RemoveFile(path);
  *removed = status.ok();
  if (status.IsNotFound()) return Status::Ok();
  return status.About("cannot remove report ");
}

}  // namespace fileroll
