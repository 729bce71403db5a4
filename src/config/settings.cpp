#include "config/settings.h"

#include <optional>

#include "base/format.h"
#include "platform/line_reader.h"
#include "base/text.h"

namespace fileroll {

namespace {

// VIEW, HEADER and CSIZE take a missing or invalid number as 0.
std::int32_t NumberOrZero(std::string_view value) { return ParseNumber(value).value; }

Status SetView(Settings& s, std::string_view value, std::string_view) {
  s.view = static_cast<std::uint8_t>(NumberOrZero(value));
  if (s.view > 3) s.view = 1;
  return Status::Ok();
}

Status SetHeaderStyle(Settings& s, std::string_view value, std::string_view) {
  s.headerStyle = static_cast<std::uint8_t>(NumberOrZero(value));
  if (s.headerStyle > 2 || s.headerStyle == 0) s.headerStyle = 2;
  return Status::Ok();
}

Status SetContinuationLimit(Settings& s, std::string_view value, std::string_view) {
  s.continuationLimit = static_cast<std::uint16_t>(NumberOrZero(value));
  return Status::Ok();
}

Status SetSort(Settings& s, std::string_view value, std::string_view) {
  if (value == "EXT") s.sortByName = false;
  return Status::Ok();
}

// A switch only moves away from its default, through its one value: a later
// line cannot turn it back.
template <bool Settings::*field>
Status SwitchOn(Settings& s, std::string_view value, std::string_view) {
  if (value == "YES") s.*field = true;
  return Status::Ok();
}

template <bool Settings::*field>
Status SwitchOff(Settings& s, std::string_view value, std::string_view) {
  if (value == "NO") s.*field = false;
  return Status::Ok();
}

Status SetCharset(Settings& s, std::string_view value, std::string_view written) {
  const std::optional<Charset> charset = ParseCharset(value);
  if (!charset) {
    return Status::Failed(kSettingsFileName, "CHARSET \"" + std::string(written) +
                                                 "\" is not CP866, UTF-8, KOI8-R or CP1251");
  }
  s.reportCharset = *charset;
  return Status::Ok();
}

constexpr SettingKey kKeys[] = {
    {"VIEW", SetView},
    {"HEADER", SetHeaderStyle},
    {"CSIZE", SetContinuationLimit},
    {"SORT", SetSort},
    {"CUTDESC", SwitchOn<&Settings::cutDesc>},
    {"SHNOTFOUND", SwitchOn<&Settings::showMissing>},
    {"HOLDFILES", SwitchOff<&Settings::holdMissing>},
    {"SHOWADESC", SwitchOff<&Settings::showAreaDesc>},
    {"AFTFESTAT", SwitchOff<&Settings::showAreaStats>},
    {"USEDUPES", SwitchOff<&Settings::useSeenList>},
    {"USELDESC", SwitchOff<&Settings::useLongDesc>},
    {"LONGNAMES", SwitchOn<&Settings::longNames>},
    {"TICAREADESC", SwitchOn<&Settings::ticAreaDesc>},
    {"CHARSET", SetCharset},
};

}  // namespace

std::span<const SettingKey> SettingKeys() { return kKeys; }

Status ApplySettingLine(Settings& s, std::string_view rawLine) {
  if (rawLine.size() <= 3) return Status::Ok();
  const std::string line = UpperCase(rawLine);
  const Word key = FirstWord(line);
  for (const SettingKey& k : kKeys) {
    if (k.name != key.text) continue;
    const std::string value = FirstWord(RestAt(line, key.end)).text;
    // Upper-casing changes no blank, so the value stands at the same place
    // in the line as read.
    const std::string written = FirstWord(RestAt(rawLine, key.end)).text;
    return k.apply(s, value, written);
  }
  return Status::Ok();
}

Status LoadSettings(Env& env, Settings& settings, const std::string& path, std::ostream& console) {
  std::unique_ptr<SequentialFile> file;
  FILEROLL_TRY(env.OpenForReading(path, &file));
  console << kLineEnd;
  LineReader reader(*file);
  std::string_view line;
  while (reader.Next(line)) {
    FILEROLL_TRY(ApplySettingLine(settings, line).Of(path));
    ApplyPacketSettingLine(settings.packet, line);
  }
  return reader.status();
}

}  // namespace fileroll
