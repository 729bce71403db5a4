/*
 * Works out folders and paths as plain text; apart from asking Windows for the program's own path,
 * nothing here touches the file system. A folder is passed around with its final separator, so
 * callers can join a name to it by simple concatenation. ProgramDir yields such a folder and
 * IsProgramsFolder judges one, while InFolder relies on IsAbsolutePath to decide whether a path
 * needs the current folder at all.
 */
#include "platform/program_path.h"

#include <algorithm>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fileroll {

std::string ProgramDir(const char* argv0) {
  std::string path;
#ifdef _WIN32
  char buffer[MAX_PATH + 1];
  const DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  // A result of MAX_PATH means the path was cut short, so it is dropped like a failure and argv0
  // is used instead.
  if (n > 0 && n < MAX_PATH) path.assign(buffer, n);
#endif
  if (path.empty() && argv0 != nullptr) path = argv0;
  const std::size_t last = path.rfind(kSeparator);
  if (last == std::string::npos) return {};
  return path.substr(0, last + 1);
}

#ifndef _WIN32
namespace {

// The path without its final separators; "/" stays.
std::string_view WithoutSeparator(std::string_view path) {
  while (path.size() > 1 && path.back() == kSeparator) path.remove_suffix(1);
  return path;
}

}  // namespace
#endif

bool IsProgramsFolder(const std::string& folder, const std::string& searchPath) {
#ifdef _WIN32
  (void)folder;
  (void)searchPath;
  return false;
#else
  const std::string_view self = WithoutSeparator(folder);
  const std::size_t nameAt = self.rfind(kSeparator);
  // An empty folder gives an empty name and matches no entry below, so the answer is false.
  const std::string_view name = nameAt == std::string_view::npos ? self : self.substr(nameAt + 1);
  if (name == "bin" || name == "sbin") return true;
  std::string_view rest = searchPath;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find(':'), rest.size());
    // Only absolute entries: "." or an empty entry name whatever folder the
    // program is started in.
    const std::string_view entry = rest.substr(0, end);
    if (!entry.empty() && entry[0] == kSeparator && WithoutSeparator(entry) == self) return true;
    // The last entry has no colon after it, so the step is clipped to what is left. With
    // "/usr/bin:/opt" the first pass removes 9 characters, the second 4, not 5.
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return false;
#endif
}

std::string WithSeparator(std::string path) {
  if (path.empty() || path.back() != kSeparator) path.push_back(kSeparator);
  return path;
}

std::string FolderOf(const std::string& path) {
#ifdef _WIN32
  // The colon counts too, so "C:note.txt" gives "C:".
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
  // Two leading separators start a network path, which has no drive to gain. This test must come
  // before IsAbsolutePath, which accepts "\pkt" as it is.
  const bool fromRoot = !path.empty() && IsPathSeparator(path[0]) && !(path.size() >= 2 && IsPathSeparator(path[1]));
  if (fromRoot && current.size() >= 2 && current[1] == ':') return current.substr(0, 2) + path;
#endif
  return IsAbsolutePath(path) ? path : current + path;
}

}  // namespace fileroll

namespace fileroll {

std::string LexicallyNormal(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t rootEnd = 0;
  while (rootEnd < path.size() && (IsPathSeparator(path[rootEnd]) || (rootEnd == 1 && path[1] == ':'))) ++rootEnd;
  if (rootEnd == 0 && path.size() >= 2 && path[1] == ':') rootEnd = 2;
  std::string normal = path.substr(0, rootEnd);
  for (std::size_t at = rootEnd; at < path.size();) {
    std::size_t end = at;
    while (end < path.size() && !IsPathSeparator(path[end])) ++end;
    const std::string part = path.substr(at, end - at);
    if (part == "..") {
      // At the root there is nothing to drop, so "/x/../../y" becomes "/y".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  // Separators go only between parts, since the root brings its own; a final separator is
  // therefore lost.
  for (std::size_t i = 0; i < parts.size(); ++i) normal += (i == 0 ? "" : std::string(1, kSeparator)) + parts[i];
  return normal;
}

}  // namespace fileroll
