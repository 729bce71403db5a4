#include "intake/descriptions.h"

// Placeholder until description collection lands.
namespace fileroll {
void CollectDescriptions(const RunContext&, const std::string&, DescList& list) {
  ResetDescList(list);
  AddDescLine(list, DescLine{"Description Not Available"});
}
}  // namespace fileroll
