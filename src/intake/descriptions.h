#pragma once

#include <string>

#include "lists/entry_list.h"
#include "run/run_context.h"

namespace fileroll {

// Refills `list` with the LDESC or DESC lines of the TIC `TicName` in the TIC
// folder, or with the single line "Description Not Available".
void CollectDescriptions(const RunContext& ctx, const std::string& TicName, DescList& list);

}  // namespace fileroll
