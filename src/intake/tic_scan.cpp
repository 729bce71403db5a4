#include "intake/tic_scan.h"

// Placeholder until TIC intake lands: nothing is admitted.
namespace fileroll {
ScanStatus ScanTics(const RunContext&, SeenList&, EntryList& entries, std::string&) {
  ResetEntryList(entries);
  return ScanStatus::Ok;
}
}  // namespace fileroll
