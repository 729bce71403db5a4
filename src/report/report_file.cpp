#include "report/report_file.h"

#include "platform/program_path.h"

namespace fileroll {

namespace {

// Big enough that a report costs a handful of writes per megabyte.
constexpr std::size_t kBufferSize = 64 * 1024;

constexpr std::string_view kCannotCreate = "cannot create report ";
constexpr std::string_view kCannotWrite = "cannot write report ";

}  // namespace

Status ReportFile::Create(Env& env) {
  FILEROLL_TRY(env.NewTempFile(path_, &file_).About(kCannotCreate));
  buffer_.reserve(kBufferSize);
  return Status::Ok();
}

void ReportFile::Write(std::string_view bytes) {
  if (file_ == nullptr && !inMemory_) return;
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferSize && file_ != nullptr) Flush();
}

// A piece is most of a buffer's worth: handed to the file as it is, after
// what is buffered.
void ReportFile::Splice(std::string_view piece) {
  if (file_ == nullptr) return;
  if (!buffer_.empty()) Flush();
  if (file_ == nullptr) return;
  const Status written = file_->Append(piece);
  if (!written.ok()) Fail(written.About(kCannotWrite));
}

void ReportFile::Line(std::string_view text) {
  Write(text);
  EndLine();
}

void ReportFile::Fill(std::size_t n, char c) {
  if (file_ == nullptr && !inMemory_) return;
  buffer_.append(n, c);
  if (buffer_.size() >= kBufferSize && file_ != nullptr) Flush();
}

void ReportFile::Fitted(std::string_view text, std::size_t width, char fill) {
  const std::string_view kept = text.substr(0, width);
  Write(kept);
  Fill(width - kept.size(), fill);
}

void ReportFile::Flush() {
  const Status written = file_->Append(buffer_);
  buffer_.clear();
  if (!written.ok()) Fail(written.About(kCannotWrite));
}

void ReportFile::Fail(Status failure) {
  if (failure_.ok()) failure_ = std::move(failure);
  file_.reset();
}

Status ReportFile::Finish() {
  if (file_ != nullptr) Flush();
  FILEROLL_TRY(failure_);
  if (file_ == nullptr) return Status::Failed(path_, "not created").About(kCannotCreate);
  FILEROLL_TRY(file_->Sync().About(kCannotWrite));
  return Status::Ok();
}

Status ReportFile::Publish(Env& env) {
  const Status published = file_->Publish();
  file_.reset();  // a temporary file that could not be put in place goes
  FILEROLL_TRY(published.About(kCannotCreate));
  // Durable before the seen-list grows: after a power cut the list never
  // holds names whose report is gone.
  return env.SyncFolder(FolderOf(path_)).Of(path_).About(kCannotWrite);
}

}  // namespace fileroll
