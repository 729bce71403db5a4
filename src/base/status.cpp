/*
 * Keeps a failure as one string, file then reason, plus the offset where the reason starts, which
 * each rewording must keep right.
 */
#include "base/status.h"

#include <cerrno>
#include <cstring>

namespace fileroll {

void Status::Delete::operator()(Failure* failure) const { delete failure; }

Status::Failure* Status::Clone(const Failure& failure) { return new Failure(failure); }

// The 2 counts the colon and blank between them: for the file "a.cfg" the reason begins at 7.
Status::Status(Code code, std::string_view file, std::string_view reason)
    : failure_(new Failure{code, std::string(file) + ": " + std::string(reason), file.size() + 2}) {}

Status Status::FromErrno(std::string_view file, int error) {
  const Code code = error == ENOENT || error == ENOTDIR ? Code::kNotFound : Code::kFailed;
  return Status(code, file, std::strerror(error));
}

const std::string& Status::message() const {
  // A reference is returned, so an ok status needs an empty string that outlives the call.
  static const std::string kNone;
  return failure_ ? failure_->message : kNone;
}

std::string_view Status::reason() const {
  return failure_ ? std::string_view(failure_->message).substr(failure_->reasonAt) : std::string_view();
}

Status Status::About(std::string_view what) const {
  Status status = *this;
  if (!ok()) {
    status.failure_->message.insert(0, what);
    // Without this shift reason() and Of() would cut the message too early.
    status.failure_->reasonAt += what.size();
  }
  return status;
}

Status Status::Of(std::string_view file) const {
  return ok() ? Status() : Status(code(), file, reason());
}

}  // namespace fileroll
