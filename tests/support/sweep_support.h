// What befalls one run in the sweeps of a node: nothing, one call failing
// with a fault, the machine stopped once a call is done (then the power
// cut's loss of what was not synced), or the process killed once a call is
// done (the machine stays up and loses nothing). The call is named by its
// kind, path and nth (FakeEnv::Call) as a reference run made it, so that
// with several threads, whose calls interleave differently from run to
// run, each sweep still disturbs the same call.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fake_env.h"

namespace fileroll::testing {

struct Disturbance {
  enum class How : std::uint8_t { kNone, kFail, kStop, kKill };
  How how = How::kNone;
  FakeEnv::Call call{};
  int fault = 0;  // of kFail: an errno value or one of FakeEnv's short faults
};

Disturbance Failing(const FakeEnv::Call& call, int fault);
Disturbance StoppedAfter(const FakeEnv::Call& call);
Disturbance KilledAfter(const FakeEnv::Call& call);

// "Read /node/inbound/A.TIC (its 2nd) failing with EIO", for messages.
std::string Describe(const Disturbance& d);
std::string FaultName(int fault);

// Runs `run` on `env` as a new process so disturbed; after a stop, brings
// back what the power cut left (after a kill all stays as the dead process
// left it). `calls` gets the calls the run made, and nothing planned is
// left for the next run. Returns whether the disturbed call came: with
// threads it may not.
bool RunDisturbed(FakeEnv& env, const Disturbance& d, const std::function<void()>& run,
                  std::vector<FakeEnv::Call>* calls = nullptr);

// A row's name as a test's: "a second run, after a post" gives
// "ASecondRunAfterAPost".
std::string TestName(std::string_view rowName);

}  // namespace fileroll::testing
