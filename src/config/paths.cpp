/*
 * Makes a run's Paths from its arguments: both folders go through WithSeparator, the other two
 * stay as given.
 */
#include "config/run_context.h"
#include "platform/program_path.h"

namespace fileroll {

Paths DerivePaths(const std::string& ticPath, const std::string& filesPath,
                  const std::string& outPutName, const std::string& supportDir) {
  return Paths{WithSeparator(ticPath), WithSeparator(filesPath), outPutName, supportDir};
}

}  // namespace fileroll
