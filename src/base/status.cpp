#include "base/status.h"

#include <cerrno>
#include <cstring>

namespace fileroll {

Status Status::FromErrno(std::string_view file, int error) {
  const Code code = error == ENOENT || error == ENOTDIR ? Code::kNotFound : Code::kFailed;
  return Status(code, file, std::strerror(error));
}

Status Status::About(std::string_view what) const {
  Status status = *this;
  if (!ok()) {
    status.message_.insert(0, what);
    status.reasonAt_ += what.size();
  }
  return status;
}

Status Status::Of(std::string_view file) const {
  return ok() ? *this : Status(code_, file, reason());
}

}  // namespace fileroll
