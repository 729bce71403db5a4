#pragma once

#include <string>

#include "lists/entry_list.h"
#include "platform/folder.h"
#include "run/run_context.h"

namespace fileroll {

// Refills `list` with the LDESC or DESC lines of the TIC `TicName` in the TIC
// folder `tics`, or with the single line "Description Not Available".
void CollectDescriptions(const RunContext& ctx, const Folder& tics, const std::string& TicName,
                         DescList& list);

}  // namespace fileroll
