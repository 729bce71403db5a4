#include "platform/program_path.h"
#include "config/run_context.h"

namespace fileroll {

namespace {

std::string AsFolder(std::string path) {
  if (path.empty() || path.back() != kSeparator) path.push_back(kSeparator);
  return path;
}

}  // namespace

std::string FolderOf(const std::string& path) {
#ifdef _WIN32
  const std::size_t last = path.find_last_of("\\/:");
#else
  const std::size_t last = path.rfind('/');
#endif
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

Paths DerivePaths(const std::string& ticPath, const std::string& filesPath,
                  const std::string& outPutName, const std::string& exeDir) {
  return Paths{AsFolder(ticPath), AsFolder(filesPath), outPutName, exeDir};
}

}  // namespace fileroll
