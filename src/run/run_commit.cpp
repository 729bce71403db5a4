#include "run/run_commit.h"

#include "platform/program_path.h"

namespace fileroll {

void RunCommit::RemoveLeftovers(const SeenList& seen) {
  if (!seen.IsOpen()) return;
  const std::string folder = FolderOf(outPutName_);
  const std::string prefix = outPutName_.substr(folder.size()) + std::string(kTempFileMark);
  constexpr std::size_t kSuffix = 6;
  Listing listing;
  // Tidying only: a folder that cannot be listed here fails the report's
  // own steps, with their message.
  if (!env_.List(folder, &listing).ok()) return;
  for (std::size_t i = 0; i < listing.names.size(); ++i) {
    const std::string_view name = listing.names[i];
    if (name.size() == prefix.size() + kSuffix && name.starts_with(prefix) &&
        listing.types[i] == EntryType::kRegular) {
      (void)env_.RemoveFile(folder + std::string(name));
    }
  }
}

Status RunCommit::Publish(ReportFile& report, SeenList& seen) {
  FILEROLL_TRY(report.Publish(env_));
  return seen.Commit();
}

Status RunCommit::NothingNew(SeenList& seen) {
  FILEROLL_TRY(RemoveReport());
  return seen.Commit();
}

Status RunCommit::Abandon(Status failure) {
  if (!failure.IsLocked()) (void)RemoveReport();
  return failure;
}

Status RunCommit::RemoveReport() {
  const Status removed = env_.RemoveFile(outPutName_);
  if (removed.IsNotFound()) return Status::Ok();
  return removed.About("cannot remove report ");
}

}  // namespace fileroll
