/*
 * Turns the first problem that fails the run into a Status, passing over warnings; a problem
 * without a group is told by line.
 */
#include "config/settings_problem.h"

namespace fileroll {

Status FirstFailure(const std::string& path, const std::vector<SettingsProblem>& problems) {
  for (const SettingsProblem& problem : problems) {
    if (!problem.failsRun) continue;
    if (!problem.group.empty()) return Status::Failed(path, problem.Told());
    return Status::Failed(path + ":" + std::to_string(problem.line), problem.text);
  }
  return Status::Ok();
}

}  // namespace fileroll
