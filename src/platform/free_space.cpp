/*
 * Asks the system how many bytes the caller may still use, leaving out space reserved for root on
 * Unix.
 */
#include "platform/free_space.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/statvfs.h>
#endif

namespace fileroll {

std::int64_t SystemFreeSpace(int drive) {
#ifdef _WIN32
  if (drive < 0 || drive > 26) return -1;
  ULARGE_INTEGER free{};
  char root[] = "A:\\";
  // Drive 3 gives 'C' and 26 gives 'Z'; for 0 this letter goes unused.
  root[0] = static_cast<char>('A' + drive - 1);
  const char* where = drive == 0 ? nullptr : root;
  if (!GetDiskFreeSpaceExA(where, &free, nullptr, nullptr)) return -1;
  return static_cast<std::int64_t>(free.QuadPart);
#else
  if (drive != 0) return -1;
  struct statvfs st;
  if (statvfs(".", &st) != 0) return -1;
  // f_bavail counts units of f_frsize, not f_bsize; widening both first keeps a 32-bit product
  // from overflowing.
  return static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
#endif
}

}  // namespace fileroll
