// The report is written to a temporary file beside its final name (without
// a name where the system allows it) and put over that name only when every
// byte is on disk, so a script that posts the report never sees a
// half-written one and a failed run leaves none behind.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/charset.h"
#include "base/format.h"
#include "base/status.h"
#include "platform/env.h"
#include "post/report_split.h"

namespace fileroll {

// The report's bytes as written, with the places where a message of a post
// split into several may begin and what it needs there to read whole.
struct ReportCopy {
  std::string bytes;
  std::size_t headerEnd = 0;        // where header.tpl's lines end
  std::size_t endStart = 0;         // where end.tpl's lines begin
  std::vector<BreakMark> breaks;    // ascending: before an entry, or an area's end and the next heading
  std::vector<std::string> texts;   // the lines the breaks name
};

class ReportFile {
 public:
  // `path` is the report's name (OutPutName).
  explicit ReportFile(std::string path) : path_(std::move(path)) {}
  // A piece of a report, made in memory on any thread in `charset` and put
  // into the report by Splice; with `marks` it keeps its break marks.
  ReportFile(Charset charset, bool marks);
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // Creates the temporary file; destroyed before Publish, it is removed.
  Status Create(Env& env);
  // Writes the report to `sink` instead, which Publish puts wherever it
  // goes (standard output); no folder is synced for it.
  void CreateOn(std::unique_ptr<TempFile> sink);

  // The set the report is written in, CP866 unless set before the first
  // write. The texts handed to the writes are CP866, or UTF-8 where `of`
  // says so, and are converted to it as they are written.
  void UseCharset(Charset charset) { charset_ = charset; }

  // Appends CP866 text; the first failure is kept and later writes are
  // dropped. A CP866 report takes the bytes as they are, without looking at
  // them: that, the most of every report, is inline.
  void Write(std::string_view cp866) {
    if (charset_ != Charset::kCp866) return WriteConverted(cp866);
    if (!Open() || cp866.empty()) return;
    std::memcpy(Room(cp866.size()), cp866.data(), cp866.size());
    Grew(cp866.size());
  }
  // Appends a text of the set `of` (CP866 or UTF-8).
  void Write(std::string_view text, Charset of) {
    if (of != Charset::kUtf8) return Write(text);
    WriteUtf8(text);
  }
  // Appends a line and its CR LF.
  void Line(std::string_view text);
  // The pieces of a line written in place, for the lines written once per
  // entry or description line; EndLine adds the CR LF.
  void Put(char c) {
    if (charset_ != Charset::kCp866 && static_cast<unsigned char>(c) >= 0x80) return WriteConverted({&c, 1});
    if (!Open()) return;
    *Room(1) = c;
    Grew(1);
  }
  void Fill(std::size_t n, char c) {
    if (charset_ != Charset::kCp866 && static_cast<unsigned char>(c) >= 0x80) return FillConverted(n, c);
    if (!Open()) return;
    std::memset(Room(n), c, n);
    Grew(n);
  }
  // The text, of the set `of`, filled with `fill` up to `width` characters
  // and cut to exactly `width`: a UTF-8 text counts its code points.
  void Fitted(std::string_view text, std::size_t width, char fill, Charset of = Charset::kCp866) {
    if (of == Charset::kUtf8) return FittedUtf8(text, width, fill);
    const std::string_view kept = text.substr(0, width);
    Write(kept);
    Fill(width - kept.size(), fill);
  }
  void EndLine() { Write(kLineEnd); }

  // Room for up to `n` bytes of a CP866 line put together in place, then
  // Claimed with the bytes written: one copy for a line's pieces. Null
  // where the report's set is not CP866 or nothing more is written; the
  // pieces then go through the writes above.
  char* Claim(std::size_t n) { return charset_ == Charset::kCp866 && Open() ? Room(n) : nullptr; }
  void Claimed(std::size_t n) { Grew(n); }

  // Appends a piece's bytes as they are, and its break marks; the piece is
  // left empty (its bytes go to the file without a copy where it can).
  void Splice(ReportFile& piece);
  // Room for `bytes` in a piece, so that it is not moved as it grows.
  void Reserve(std::size_t bytes) { buffer_.reserve(bytes); }
  // The bytes of a piece, as made so far.
  std::string_view Made() const { return {buffer_.data(), made_}; }

  // Keeps a copy of every byte and the marks below, for the packet that
  // posts the report. Without it the marks cost nothing.
  void KeepCopy() { copy_.emplace(); }
  const std::optional<ReportCopy>& copy() const { return copy_; }
  // A message may begin at the start of the line being written; one that
  // ends there ends with the lines `close`.
  void MarkBreak(std::string_view close = {});
  // A message that begins at the last break begins with the lines `open`,
  // in place of all written since that break when `replacing`.
  void OpenLastBreak(std::string_view open, bool replacing);
  void MarkHeaderEnd();
  void MarkEndStart();

  // Writes out what is buffered and syncs it: complete, not yet in place.
  // After LeaveSyncToCaller the sync is left to Sync, so that the reports
  // of one run are synced at once.
  Status Finish();
  void LeaveSyncToCaller() { syncLater_ = true; }
  Status Sync();
  // Puts the finished report over its name and makes that durable.
  Status Publish(Env& env);
  // The same, but the folder's sync is left to the caller, who makes one
  // for all the reports put into a folder (InFolder()).
  Status PutInPlace();
  bool InFolder() const { return inFolder_; }

  const std::string& path() const { return path_; }

 private:
  bool Open() const { return file_ != nullptr || inMemory_; }
  // Where `n` more bytes go: the buffer is kept larger than what is made,
  // so that a write is a copy into its room.
  char* Room(std::size_t n) {
    if (buffer_.size() - made_ < n) MakeRoom(n);
    return buffer_.data() + made_;
  }
  void MakeRoom(std::size_t n);
  // Called after every append of `n` bytes into the room: a full buffer
  // goes to the file.
  void Grew(std::size_t n) {
    made_ += n;
    if (made_ >= kBufferSize && file_ != nullptr) Flush();
  }
  // The converting writes append to the buffer as made so far.
  std::string& MadeString() {
    buffer_.resize(made_);
    return buffer_;
  }
  void Flush();
  void Fail(Status failure);
  void WriteConverted(std::string_view cp866);
  void WriteUtf8(std::string_view utf8);
  void FillConverted(std::size_t n, char c);
  void FittedUtf8(std::string_view text, std::size_t width, char fill);
  // Where the next byte goes, counted from the report's start.
  std::size_t Position() const { return copy_->bytes.size() + made_; }
  // The index of `text` among the copy's texts, added unless it is one of
  // the last two (the texts of an area's breaks come by turns).
  std::uint32_t TextIndex(std::string_view text);

  // Big enough that a report costs a handful of writes per megabyte.
  static constexpr std::size_t kBufferSize = 64 * 1024;

  std::string path_;
  std::unique_ptr<TempFile> file_;
  std::string buffer_;  // in the report's set; its first made_ bytes are made
  std::size_t made_ = 0;
  bool inMemory_ = false;  // a piece: its bytes stay in buffer_
  bool inFolder_ = true;   // published into the folder of path_, which is synced
  bool syncLater_ = false;
  Charset charset_ = Charset::kCp866;
  Status failure_;  // the first failure of a write
  std::optional<ReportCopy> copy_;
};

}  // namespace fileroll
