// Asking the memory for a cache line ahead of its use.
#pragma once

namespace fileroll {

// Asks for the cache line at `address`, where the compiler can: a look-up
// in a table of megabytes then waits less for it, or not at all.
inline void Prefetch(const void* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

}  // namespace fileroll
