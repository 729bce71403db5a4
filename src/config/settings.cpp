/*
 * Reads fileroll.cfg and applies the report's keys to Settings. ApplySettingLine finds a line's
 * key in the kKeys table and calls that row's setter, while the row's other function writes the
 * held value back as text. Setters report no failure: a bad value is ignored or replaced, and an
 * unknown CHARSET is kept aside for CheckSettingValues. LoadSettings drives the whole read and
 * makes that check last.
 */
#include "config/settings.h"

#include <optional>

#include "base/format.h"
#include "platform/line_reader.h"
#include "base/text.h"
#include "config/settings_reader.h"

namespace fileroll {

namespace {

// VIEW, HEADER and CSIZE take a missing or invalid number as 0.
std::int32_t NumberOrZero(std::string_view value) { return ParseNumber(value).value; }

void SetView(Settings& s, std::string_view value, std::string_view) { s.view = ViewOf(value); }

void SetHeaderStyle(Settings& s, std::string_view value, std::string_view) {
  // The cast comes first, so the number counts modulo 256: 257 gives 1, while 0, 3 or no number
  // gives style 2.
  s.headerStyle = static_cast<std::uint8_t>(NumberOrZero(value));
  if (s.headerStyle > 2 || s.headerStyle == 0) s.headerStyle = 2;
}

void SetContinuationLimit(Settings& s, std::string_view value, std::string_view) {
  // Kept modulo 65536, so 65537 gives 1 and 65536 gives 0, which means any number of lines.
  s.continuationLimit = static_cast<std::uint16_t>(NumberOrZero(value));
}

void SetSort(Settings& s, std::string_view value, std::string_view) {
  // There is no way back: SORT NAME after SORT EXT changes nothing.
  if (value == "EXT") s.sortByName = false;
}

// A switch only moves away from its default, through its one value: a later
// line cannot turn it back.
template <bool Settings::*field>
void SwitchOn(Settings& s, std::string_view value, std::string_view) {
  if (value == "YES") s.*field = true;
}

template <bool Settings::*field>
void SwitchOff(Settings& s, std::string_view value, std::string_view) {
  if (value == "NO") s.*field = false;
}

// Only the last line counts: a set that no later line replaces is checked
// once the file is read.
void SetCharset(Settings& s, std::string_view value, std::string_view written) {
  // CHARSET FOO followed by CHARSET UTF-8 passes, since the second line clears the kept value. In
  // the other order UTF-8 stays set but FOO is kept, and CheckSettingValues refuses it.
  const std::optional<Charset> charset = ParseCharset(value);
  if (charset) s.reportCharset = *charset;
  s.unknownCharset = charset ? std::nullopt : std::optional<std::string>(written);
}

// A path: the first word as written.
void SetLogFile(Settings& s, std::string_view, std::string_view written) { s.logFile = std::string(written); }

template <auto Settings::*field>
std::string ShowNumber(const Settings& s) {
  // The one-byte members are promoted to int here, so they come out as digits, not characters.
  return std::to_string(s.*field);
}

template <bool Settings::*field>
std::string ShowSwitch(const Settings& s) {
  return s.*field ? "YES" : "NO";
}

std::string ShowSort(const Settings& s) { return s.sortByName ? "NAME" : "EXT"; }
std::string ShowCharset(const Settings& s) { return std::string(CharsetName(s.reportCharset)); }
std::string ShowLogFile(const Settings& s) { return s.logFile; }

constexpr SettingKey kKeys[] = {
    {"VIEW", SetView, ShowNumber<&Settings::view>},
    {"HEADER", SetHeaderStyle, ShowNumber<&Settings::headerStyle>},
    {"CSIZE", SetContinuationLimit, ShowNumber<&Settings::continuationLimit>},
    {"SORT", SetSort, ShowSort},
    {"CUTDESC", SwitchOn<&Settings::cutDesc>, ShowSwitch<&Settings::cutDesc>},
    {"SHNOTFOUND", SwitchOn<&Settings::showMissing>, ShowSwitch<&Settings::showMissing>},
    {"HOLDFILES", SwitchOff<&Settings::holdMissing>, ShowSwitch<&Settings::holdMissing>},
    {"SHOWADESC", SwitchOff<&Settings::showAreaDesc>, ShowSwitch<&Settings::showAreaDesc>},
    {"AFTFESTAT", SwitchOff<&Settings::showAreaStats>, ShowSwitch<&Settings::showAreaStats>},
    {"USEDUPES", SwitchOff<&Settings::useSeenList>, ShowSwitch<&Settings::useSeenList>},
    {"USELDESC", SwitchOff<&Settings::useLongDesc>, ShowSwitch<&Settings::useLongDesc>},
    {"LONGNAMES", SwitchOn<&Settings::longNames>, ShowSwitch<&Settings::longNames>},
    {"TICAREADESC", SwitchOn<&Settings::ticAreaDesc>, ShowSwitch<&Settings::ticAreaDesc>},
    {"CHARSET", SetCharset, ShowCharset},
    {"LOGFILE", SetLogFile, ShowLogFile},
};

}  // namespace

std::uint8_t ViewOf(std::string_view value) {
  // 258 becomes 2 by the cast; 260 becomes 4, which is above 3 and so gives 1.
  const auto view = static_cast<std::uint8_t>(NumberOrZero(value));
  return view > 3 ? 1 : view;
}

std::span<const SettingKey> SettingKeys() { return kKeys; }

void ApplySettingLine(Settings& s, std::string_view rawLine) {
  // The shortest keys have four letters, so such a line can hold none of them.
  if (rawLine.size() <= 3) return;
  const std::string line = UpperCase(rawLine);
  const Word key = FirstWord(line);
  for (const SettingKey& k : kKeys) {
    if (k.name != key.text) continue;
    const std::string value = FirstWord(RestAt(line, key.end)).text;
    // Upper-casing changes no blank, so the value stands at the same place
    // in the line as read.
    const std::string written = FirstWord(RestAt(rawLine, key.end)).text;
    // Nothing marks a key as already set, so a later line is applied over an earlier one, unlike
    // the packet keys. A key without a value is applied too: a bare VIEW gives 0.
    k.apply(s, value, written);
    return;
  }
}

Status CheckSettingValues(const Settings& s) {
  if (!s.unknownCharset) return Status::Ok();
  return Status::Failed(kSettingsFileName,
                        "CHARSET \"" + *s.unknownCharset + "\" is not CP866, UTF-8, KOI8-R or CP1251");
}

Status LoadSettings(Env& env, Settings& settings, const std::string& path, std::ostream& console) {
  std::unique_ptr<SequentialFile> file;
  FILEROLL_TRY(env.OpenForReading(path, &file));
  console << kLineEnd;
  LineReader lines(*file);
  SettingsReader reader(settings);
  for (std::string_view line; lines.Next(line);) reader.Read(line);
  // The loop ends alike at the end of the file and on a read error, so the status is asked before
  // the groups are judged.
  FILEROLL_TRY(lines.status());
  FILEROLL_TRY(FirstFailure(path, reader.Finish()));
  return CheckSettingValues(settings).Of(path);
}

}  // namespace fileroll
