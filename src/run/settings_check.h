// --check: fileroll.cfg read line by line as a run reads it, with a warning
// for every line that does not do what it says and every key that has no
// effect. The classic reading stays: a line whose first word is no key is
// ignored, so ';' starts a comment; such a line gets a warning only when
// its first word looks like a key: one or two letters off a key (VEIW), or
// a word in capitals (LOGLEVEL).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"

namespace fileroll {

struct SettingsCheck {
  Settings settings;                  // what a run takes from the lines
  std::vector<std::string> warnings;  // "<name>:<line>: ..." or "<name>: ..."
};

// `name` names the file in the warnings; `lines` are its lines as read.
SettingsCheck CheckSettings(std::string_view name, const std::vector<std::string>& lines);

// The value of a key of SettingKeys() as the settings hold it, as a line of
// fileroll.cfg writes it; empty for no such key.
std::string EffectiveValue(const Settings& settings, std::string_view key);

// Every setting, as fileroll.cfg lines that give it ("VIEW 1"): the packet's
// only when PKTDIR is given, LOGFILE only when set.
std::string SettingsText(const Settings& settings);

}  // namespace fileroll
