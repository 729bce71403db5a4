// The journal of a post under way: what a run killed between staging its
// packet and putting it in place leaves for the next run, which finishes or
// undoes it under the seen-list's lock.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/status.h"
#include "intake/seen_list.h"
#include "platform/env.h"

namespace fileroll {

struct Journal {
  std::string staged;  // the staged packet's path
  std::string packet;  // the name it is to get in PKTDIR (more are tried when taken)
  AppendPlan append;   // the seen-list append it goes with
};

std::string FormatJournal(const Journal& journal);
// Nothing when the text is not a whole journal.
std::optional<Journal> ParseJournal(std::string_view text);

// Reads the journal at `path`: nothing when there is none; a journal that is
// there but cannot be read or understood fails.
Status ReadJournal(Env& env, const std::string& path, std::optional<Journal>* journal);
// Writes it whole under its name and makes that durable.
Status WriteJournal(Env& env, const std::string& path, const Journal& journal);

}  // namespace fileroll
