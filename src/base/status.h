// The outcome of every step that can fail, from the system calls up to the
// run. A failure carries the line the run prints after "fileroll: ": the
// file and the system's reason ("fileroll.dup: Input/output error").
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace fileroll {

class [[nodiscard]] Status {
 public:
  enum class Code : unsigned char {
    kOk,
    kNotFound,    // no such file or folder (a missing path component too)
    kNotRegular,  // a folder, FIFO or device where a file was wanted
    kLocked,      // another run holds the seen-list
    kFailed,      // any other failure: the run cannot go on
  };

  Status() = default;
  static Status Ok() { return Status(); }
  static Status NotFound(std::string_view file, std::string_view reason) {
    return Status(Code::kNotFound, file, reason);
  }
  static Status NotRegular(std::string_view file) {
    return Status(Code::kNotRegular, file, "not a regular file");
  }
  static Status Locked(std::string_view file) {
    return Status(Code::kLocked, file, "locked by another run");
  }
  static Status Failed(std::string_view file, std::string_view reason) {
    return Status(Code::kFailed, file, reason);
  }
  // The status of a call that failed with the system error `error`: only
  // ENOENT and ENOTDIR say that there is nothing of that name.
  static Status FromErrno(std::string_view file, int error);

  bool ok() const { return code_ == Code::kOk; }
  Code code() const { return code_; }
  bool IsNotFound() const { return code_ == Code::kNotFound; }
  bool IsLocked() const { return code_ == Code::kLocked; }
  // Nothing that can be read is there: missing, or not a regular file.
  bool IsAbsent() const { return code_ == Code::kNotFound || code_ == Code::kNotRegular; }

  // "<file>: <reason>", empty when ok.
  const std::string& message() const { return message_; }
  // The system's reason alone.
  std::string_view reason() const { return std::string_view(message_).substr(reasonAt_); }
  // The same failure with `what` before its file ("cannot write report ").
  Status About(std::string_view what) const;
  // The same failure told of another file.
  Status Of(std::string_view file) const;

 private:
  Status(Code code, std::string_view file, std::string_view reason)
      : code_(code), message_(std::string(file) + ": " + std::string(reason)), reasonAt_(file.size() + 2) {}

  Code code_ = Code::kOk;
  std::string message_;
  std::size_t reasonAt_ = 0;
};

}  // namespace fileroll

// Returns the status of `expr` from the calling function when it failed.
#define FILEROLL_TRY(expr)                                \
  do {                                                    \
    ::fileroll::Status fileroll_status_ = (expr);         \
    if (!fileroll_status_.ok()) return fileroll_status_;  \
  } while (false)
