#include "report/report_file.h"

#include <algorithm>

#include "platform/program_path.h"

namespace fileroll {

namespace {

constexpr std::string_view kCannotCreate = "cannot create report ";
constexpr std::string_view kCannotWrite = "cannot write report ";

}  // namespace

ReportFile::ReportFile(Charset charset, bool marks) : inMemory_(true), charset_(charset) {
  if (marks) copy_.emplace();
}

Status ReportFile::Create(Env& env) {
  FILEROLL_TRY(env.NewTempFile(path_, &file_).About(kCannotCreate));
  buffer_.reserve(kBufferSize);
  return Status::Ok();
}

void ReportFile::CreateOn(std::unique_ptr<TempFile> sink) {
  file_ = std::move(sink);
  inFolder_ = false;
  buffer_.reserve(kBufferSize);
}

void ReportFile::WriteConverted(std::string_view cp866) {
  if (!Open()) return;
  std::string& made = MadeString();
  AppendConverted(made, cp866, charset_);
  Grew(made.size() - made_);
}

void ReportFile::WriteUtf8(std::string_view utf8) {
  if (!Open()) return;
  std::string& made = MadeString();
  AppendFromUtf8(made, utf8, charset_);
  Grew(made.size() - made_);
}

void ReportFile::Line(std::string_view text) {
  Write(text);
  EndLine();
}

void ReportFile::FillConverted(std::size_t n, char c) {
  if (!Open()) return;
  std::string glyph;
  AppendConverted(glyph, std::string_view(&c, 1), charset_);
  std::string& made = MadeString();
  for (std::size_t i = 0; i < n; ++i) made.append(glyph);
  Grew(made.size() - made_);
}

void ReportFile::FittedUtf8(std::string_view text, std::size_t width, char fill) {
  const std::string_view kept = text.substr(0, BytesOfCharacters(text, width, Charset::kUtf8));
  Write(kept, Charset::kUtf8);
  Fill(width - CharacterCount(kept, Charset::kUtf8), fill);
}

// Marks are offsets in the whole report: the copied bytes, then the buffer.
void ReportFile::MarkBreak(std::string_view close) {
  if (!copy_) return;
  const std::size_t copied = copy_->bytes.size();
  const std::size_t inBuffer = std::string_view(buffer_.data(), made_).rfind('\n');
  const std::size_t inCopy = copy_->bytes.rfind('\n');
  const std::size_t at = inBuffer != std::string::npos ? copied + inBuffer + 1
                         : inCopy != std::string::npos ? inCopy + 1
                                                       : 0;
  copy_->breaks.push_back(BreakMark{at, 0, kNoText, TextIndex(close)});
}

void ReportFile::OpenLastBreak(std::string_view open, bool replacing) {
  if (!copy_ || copy_->breaks.empty()) return;
  BreakMark& mark = copy_->breaks.back();
  mark.open = TextIndex(open);
  mark.skip = replacing ? Position() - mark.at : 0;
}

std::uint32_t ReportFile::TextIndex(std::string_view text) {
  if (text.empty()) return kNoText;
  std::vector<std::string>& texts = copy_->texts;
  for (std::size_t back = 1; back <= 2 && back <= texts.size(); ++back) {
    if (texts[texts.size() - back] == text) return static_cast<std::uint32_t>(texts.size() - back);
  }
  texts.emplace_back(text);
  return static_cast<std::uint32_t>(texts.size() - 1);
}

void ReportFile::MarkHeaderEnd() {
  if (copy_) copy_->headerEnd = Position();
}

void ReportFile::MarkEndStart() {
  if (copy_) copy_->endStart = Position();
}

// A piece is most of a buffer's worth: handed to the file as it is, after
// what is buffered. Its marks count from its own start, a line's start.
void ReportFile::Splice(ReportFile& piece) {
  if (file_ == nullptr) return;
  if (made_ > 0) Flush();
  if (file_ == nullptr) return;
  if (copy_ && piece.copy_) {
    const std::size_t at = copy_->bytes.size();
    const auto texts = static_cast<std::uint32_t>(copy_->texts.size());
    const auto moved = [texts](std::uint32_t index) { return index == kNoText ? kNoText : texts + index; };
    for (const BreakMark& mark : piece.copy_->breaks) {
      copy_->breaks.push_back(BreakMark{at + mark.at, mark.skip, moved(mark.open), moved(mark.close)});
    }
    copy_->texts.insert(copy_->texts.end(), piece.copy_->texts.begin(), piece.copy_->texts.end());
    copy_->bytes += piece.MadeString();
  }
  const Status written = file_->AppendOwned(std::move(piece.MadeString()));
  piece.buffer_.clear();
  piece.made_ = 0;
  if (!written.ok()) Fail(written.About(kCannotWrite));
}

// The room grows by as much as it has, up to a page at a time: the bytes
// past the made ones are set when it is made, and a small piece (a heading
// kept for a post) takes little.
void ReportFile::MakeRoom(std::size_t n) {
  constexpr std::size_t kLeastStep = 256;
  constexpr std::size_t kMostStep = 4096;
  const std::size_t step = std::clamp(buffer_.size(), kLeastStep, kMostStep);
  buffer_.resize(std::max(made_ + n, buffer_.size() + step));
}

void ReportFile::Flush() {
  if (file_ == nullptr) return;
  const std::string_view made(buffer_.data(), made_);
  if (copy_) copy_->bytes += made;
  const Status written = file_->Append(made);
  made_ = 0;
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
  return syncLater_ ? Status::Ok() : Sync();
}

Status ReportFile::Sync() { return file_->Sync().About(kCannotWrite); }

Status ReportFile::PutInPlace() {
  const Status published = file_->Publish();
  file_.reset();  // a temporary file that could not be put in place goes
  return published.About(kCannotCreate);
}

Status ReportFile::Publish(Env& env) {
  FILEROLL_TRY(PutInPlace());
  if (!inFolder_) return Status::Ok();
  // Durable before the seen-list grows: after a power cut the list never
  // holds names whose report is gone.
  return env.SyncFolder(FolderOf(path_)).Of(path_).About(kCannotWrite);
}

}  // namespace fileroll
