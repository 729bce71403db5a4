// The report is written to a temporary file beside its final name (without
// a name where the system allows it) and put over that name only when every
// byte is on disk, so a script that posts the report never sees a
// half-written one and a failed run leaves none behind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/format.h"
#include "base/status.h"
#include "platform/env.h"

namespace fileroll {

class ReportFile {
 public:
  // `path` is the report's name (OutPutName).
  explicit ReportFile(std::string path) : path_(std::move(path)) {}
  // A piece of a report, made in memory (on any thread) and put into the
  // report by Splice.
  ReportFile() : inMemory_(true) {}
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // Creates the temporary file; destroyed before Publish, it is removed.
  Status Create(Env& env);

  // Appends bytes; the first failure is kept and later writes are dropped.
  void Write(std::string_view bytes);
  // Appends a line and its CR LF.
  void Line(std::string_view text);
  // The pieces of a line written in place, for the lines written once per
  // entry or description line; EndLine adds the CR LF.
  void Put(char c) { Write(std::string_view(&c, 1)); }
  void Fill(std::size_t n, char c);
  // The text filled with `fill` up to `width` and cut to exactly `width`.
  void Fitted(std::string_view text, std::size_t width, char fill);
  void EndLine() { Write(kLineEnd); }

  // The bytes a piece holds, taken out of it.
  std::string TakeBytes() { return std::move(buffer_); }
  // Appends the bytes of a piece as they are.
  void Splice(std::string_view piece);

  // Writes out what is buffered and syncs it: complete, not yet in place.
  Status Finish();
  // Puts the finished report over its name and makes that durable.
  Status Publish(Env& env);

  const std::string& path() const { return path_; }

 private:
  void Flush();
  void Fail(Status failure);

  std::string path_;
  std::unique_ptr<TempFile> file_;
  std::string buffer_;
  bool inMemory_ = false;  // a piece: the bytes stay in buffer_
  Status failure_;  // the first failure of a write
};

}  // namespace fileroll
