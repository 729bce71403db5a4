/*
 * Plays one run against a FakeEnv with at most one planned disturbance, and puts disturbances into
 * words for test messages. The small makers turn a recorded call into a Disturbance; RunDisturbed
 * arms the environment with it, runs, and clears the plan away. The calls handed back from an
 * undisturbed run can supply the targets for disturbed ones.
 */
#include "sweep_support.h"

#include <algorithm>
#include <cstring>

namespace fileroll::testing {

Disturbance Failing(const FakeEnv::Call& call, int fault) {
  return Disturbance{.how = Disturbance::How::kFail, .call = call, .fault = fault};
}

Disturbance StoppedAfter(const FakeEnv::Call& call) {
  return Disturbance{.how = Disturbance::How::kStop, .call = call};
}

Disturbance KilledAfter(const FakeEnv::Call& call) {
  return Disturbance{.how = Disturbance::How::kKill, .call = call};
}

std::string FaultName(int fault) {
  // The short faults are FakeEnv's own values, not errno numbers, so they are picked out before
  // strerror.
  if (fault == FakeEnv::kShortRead) return "a short read";
  if (fault == FakeEnv::kShortWrite) return "a short write";
  return std::strerror(fault);
}

std::string Describe(const Disturbance& d) {
  if (d.how == Disturbance::How::kNone) return "undisturbed";
  const std::string call = std::string(Name(d.call.kind)) + " " + d.call.path + " (call " +
                           std::to_string(d.call.nth) + " of its kind there)";
  if (d.how == Disturbance::How::kStop) return "stopped after " + call;
  if (d.how == Disturbance::How::kKill) return "killed after " + call;
  return call + " failing with " + FaultName(d.fault);
}

bool RunDisturbed(FakeEnv& env, const Disturbance& d, const std::function<void()>& run,
                  std::vector<FakeEnv::Call>* calls) {
  // Must precede the arming: a new process also drops a planned fault, which the clean-up below
  // relies on.
  env.NewProcess();
  if (d.how == Disturbance::How::kFail) env.FailCall(d.call, d.fault);
  if (d.how == Disturbance::How::kStop || d.how == Disturbance::How::kKill) env.CrashAfter(d.call);
  run();
  // nth counts calls of one kind on one path, so all three must match.
  const auto same = [&d](const FakeEnv::Call& c) {
    return c.kind == d.call.kind && c.nth == d.call.nth && c.path == d.call.path;
  };
  const bool reached = d.how == Disturbance::How::kNone || std::any_of(env.calls().begin(), env.calls().end(), same);
  if (calls != nullptr) *calls = env.calls();
  // A fault planned for a call that never came is not left for the next run.
  if (d.how == Disturbance::How::kStop) {
    env.Recover();
  } else {
    env.NewProcess();
  }
  return reached;
}

// An apostrophe vanishes without starting a word, so "a node's 2nd run" gives "ANodes2ndRun". Rows
// that differ only in punctuation can give the same name.
std::string TestName(std::string_view rowName) {
  std::string name;
  bool wordStart = true;
  for (const char c : rowName) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (letter || digit) {
      name += wordStart && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      wordStart = false;
    } else if (c != '\'') {
      wordStart = true;
    }
  }
  return name;
}

}  // namespace fileroll::testing
