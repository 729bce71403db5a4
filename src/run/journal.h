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

// What follows the 8 hex digits of a staged packet's name, and of a posted one's.
inline constexpr std::string_view kStagedSuffix = ".fileroll";
inline constexpr std::string_view kPacketSuffix = ".pkt";

struct Journal {
  std::string staged;       // the staged packet's absolute path: PKTDIR, 8 hex digits, ".fileroll"
  std::string packet;       // the name it is to get in PKTDIR, the same digits and ".pkt" (more are
                            // tried when taken)
  bool delivering = false;  // written once the append is committed, before the packet is renamed
  AppendPlan append;        // the seen-list append it goes with: at least one name
};

std::string FormatJournal(const Journal& journal);
// Nothing when the text is not a whole journal.
std::optional<Journal> ParseJournal(std::string_view text);
// The staged packet's name, with its folder, when the journal names a file
// this program does not make: one outside an absolute folder, or without
// the name it stages packets under. Recovery touches nothing then.
std::optional<std::string> ForeignName(const Journal& journal);

// Reads the journal at `path`: nothing when there is none; a journal that is
// there but cannot be read or understood, or names a file this program does
// not make, fails.
Status ReadJournal(Env& env, const std::string& path, std::optional<Journal>* journal);
// Writes it whole under its name and makes that durable.
Status WriteJournal(Env& env, const std::string& path, const Journal& journal);

}  // namespace fileroll
