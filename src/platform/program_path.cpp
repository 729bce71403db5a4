#include "platform/program_path.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace fileroll {

std::string ProgramDir(const char* argv0) {
  std::string path;
#ifdef _WIN32
  char buffer[MAX_PATH + 1];
  const DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  if (n > 0 && n < MAX_PATH) path.assign(buffer, n);
#endif
  if (path.empty() && argv0 != nullptr) path = argv0;
  const std::size_t last = path.rfind(kSeparator);
  if (last == std::string::npos) return {};
  return path.substr(0, last + 1);
}

std::string WithSeparator(std::string path) {
  if (path.empty() || path.back() != kSeparator) path.push_back(kSeparator);
  return path;
}

std::string FolderOf(const std::string& path) {
#ifdef _WIN32
  const std::size_t last = path.find_last_of("\\/:");
#else
  const std::size_t last = path.rfind('/');
#endif
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

namespace {

bool IsPathSeparator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

}  // namespace

bool IsAbsolutePath(const std::string& path) {
#ifdef _WIN32
  if (path.size() >= 3 && path[1] == ':' && IsPathSeparator(path[2])) return true;
#endif
  return !path.empty() && IsPathSeparator(path[0]);
}

std::string InFolder(const std::string& current, const std::string& path) {
#ifdef _WIN32
  const bool fromRoot = !path.empty() && IsPathSeparator(path[0]) && !(path.size() >= 2 && IsPathSeparator(path[1]));
  if (fromRoot && current.size() >= 2 && current[1] == ':') return current.substr(0, 2) + path;
#endif
  return IsAbsolutePath(path) ? path : current + path;
}

}  // namespace fileroll
