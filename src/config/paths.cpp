#include "config/run_context.h"
#include "platform/program_path.h"

namespace fileroll {

namespace {

std::string AsFolder(std::string path) {
  if (path.empty() || path.back() != kSeparator) path.push_back(kSeparator);
  return path;
}

}  // namespace

Paths DerivePaths(const std::string& ticPath, const std::string& filesPath,
                  const std::string& outPutName, const std::string& exeDir) {
  return Paths{AsFolder(ticPath), AsFolder(filesPath), outPutName, exeDir};
}

}  // namespace fileroll
