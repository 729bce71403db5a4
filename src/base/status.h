// The outcome of every step that can fail, from the system calls up to the
// run. A failure carries the line the run prints after "fileroll: ": the
// file and the system's reason ("fileroll.dup: Input/output error").
#pragma once

#include <memory>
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
  Status(const Status& other) : failure_(other.failure_ ? Clone(*other.failure_) : nullptr) {}
  Status(Status&&) noexcept = default;
  Status& operator=(const Status& other) {
    if (this != &other) failure_.reset(other.failure_ ? Clone(*other.failure_) : nullptr);
    return *this;
  }
  Status& operator=(Status&&) noexcept = default;
  ~Status() = default;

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

  bool ok() const { return !failure_; }
  Code code() const { return failure_ ? failure_->code : Code::kOk; }
  bool IsNotFound() const { return code() == Code::kNotFound; }
  bool IsLocked() const { return code() == Code::kLocked; }
  // Nothing that can be read is there: missing, or not a regular file.
  bool IsAbsent() const { return IsNotFound() || code() == Code::kNotRegular; }

  // "<file>: <reason>", empty when ok.
  const std::string& message() const;
  // The system's reason alone.
  std::string_view reason() const;
  // The same failure with `what` before its file ("cannot write report ").
  Status About(std::string_view what) const;
  // The same failure told of another file.
  Status Of(std::string_view file) const;

 private:
  // Every step returns a Status, most of them ok, many times a TIC: an ok
  // one is a null pointer, and only a failure holds anything.
  struct Failure {
    Code code;
    std::string message;
    std::size_t reasonAt;  // where the reason begins in message
  };
  // Out of line, so that the calls that pass an ok Status along carry no
  // code for a failure's string.
  struct Delete {
    void operator()(Failure* failure) const;
  };
  static Failure* Clone(const Failure& failure);

  Status(Code code, std::string_view file, std::string_view reason);

  std::unique_ptr<Failure, Delete> failure_;
};

}  // namespace fileroll

// Returns the status of `expr` from the calling function when it failed. A
// Status that `expr` names is only looked at, not copied, when ok.
#define FILEROLL_TRY(expr)                                \
  do {                                                    \
    auto&& fileroll_status_ = (expr);                     \
    if (!fileroll_status_.ok()) return fileroll_status_;  \
  } while (false)
