#include "report/write_report.h"

// Placeholder until the report writer lands.
namespace fileroll {
bool WriteReport(const RunContext&, const EntryList&, std::string& error) {
  error = "report writer not built yet";
  return false;
}
}  // namespace fileroll
