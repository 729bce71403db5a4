// The report is written to a temporary file beside its final name and moved
// over that name only when every byte is on disk, so a script that posts the
// report never sees a half-written one and a failed run leaves none behind.
#pragma once

#include <string>
#include <string_view>

namespace fileroll {

class ReportFile {
 public:
  ReportFile() = default;
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;
  // Removes the temporary file unless Commit succeeded.
  ~ReportFile();

  // Creates the temporary file for the report `path`.
  bool Create(const std::string& path);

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
  void EndLine() { Write("\r\n"); }

  // Writes out what is buffered, syncs and closes the temporary file and
  // renames it to the report's name.
  bool Commit();

  // The failure, naming the report and the system's reason.
  const std::string& error() const { return error_; }

 private:
  void Flush();
  void Fail(const char* what, const std::string& reason);
  void Discard();

  std::string path_;
  std::string tempPath_;
  int fd_ = -1;
  std::string buffer_;
  std::string error_;
};

}  // namespace fileroll
