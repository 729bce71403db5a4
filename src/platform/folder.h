// A folder held open while many files in it are opened or looked at by
// name: a TIC folder of a hundred thousand files is then not walked down
// from its path again for each of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/files.h"

namespace fileroll {

class Folder {
 public:
  // `path` ends with the separator. A folder that cannot be held open is
  // used through its path, with the same results.
  explicit Folder(std::string path);
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder();

  // InputFile::Open and FileLength of `name` in the folder.
  std::optional<InputFile> Open(const std::string& name) const;
  std::optional<std::int64_t> Length(const std::string& name) const;

  const std::string& path() const { return path_; }

 private:
  // Whether `name` is taken relative to the held folder: a name with a
  // separator is joined to the path, as it always was.
  bool Held(const std::string& name) const;

  std::string path_;
  int fd_ = -1;
};

}  // namespace fileroll
