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
