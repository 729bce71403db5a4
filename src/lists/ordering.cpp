#include "lists/ordering.h"

// Placeholder until ordering lands.
namespace fileroll {
void OrderEntries(EntryList&, bool) {}
}  // namespace fileroll
