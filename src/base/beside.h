// Work started beside the caller's: on a thread of its own when that is
// wanted and one is to be had, else done when its result is asked for. The
// future's get() gives the result or throws what the work threw; a future
// left unasked waits for the work when destroyed.
#pragma once

#include <future>
#include <system_error>

namespace fileroll {

template <typename Work>
auto Beside(bool onThread, Work work) {
  if (onThread) {
    try {
      return std::async(std::launch::async, work);
    } catch (const std::system_error&) {
      // No thread to be had.
    }
  }
  return std::async(std::launch::deferred, work);
}

}  // namespace fileroll
