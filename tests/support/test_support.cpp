/*
 * Does the tests' file work on the real disk, and adds a file held in memory whose reads can be
 * cut short or made to fail. Paths built from a TempDir go to WriteFile, which makes missing
 * folders; all of it is deleted with the object. A failed write throws, but ReadFile gives an
 * empty string for a file it cannot open.
 */
#include "test_support.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fileroll::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path dir = fs::temp_directory_path() / ("fileroll-test-" + std::to_string(random()));
    // False means the folder already exists, so another number is tried rather than sharing it.
    if (fs::create_directory(dir)) {
      path_ = dir.string() + static_cast<char>(fs::path::preferred_separator);
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  // The overload with an error code keeps the destructor from throwing.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool FileExists(const std::string& path) {
  std::error_code ignored;
  // The link itself is looked at, so a dangling one counts as existing.
  return fs::exists(fs::symlink_status(path, ignored));
}

void MakeDir(const std::string& path) { fs::create_directories(path); }

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

Status StringFile::Read(char* buffer, std::size_t n, std::size_t* got) {
  *got = std::min({n, chunk_, bytes_.size() - at_});
  // With 10 bytes, chunk 3 and failAt 4, the first read gives 3 bytes; the next would reach 6, so
  // it fails, delivers nothing and leaves at_ at 3. The second test catches reads of zero bytes at
  // failAt.
  if (at_ + *got > failAt_ || (at_ == failAt_ && failAt_ < bytes_.size())) {
    *got = 0;
    return Status::FromErrno("memory", EIO);
  }
  std::copy_n(bytes_.data() + at_, *got, buffer);
  at_ += *got;
  return Status::Ok();
}

}  // namespace fileroll::testing
