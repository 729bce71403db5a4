#include "config/settings.h"

#include <optional>

#include "base/format.h"
#include "platform/line_reader.h"
#include "base/text.h"

namespace fileroll {

namespace {

// VIEW, HEADER and CSIZE take a missing or invalid number as 0.
std::int32_t NumberOrZero(std::string_view value) { return ParseNumber(value).value; }

}  // namespace

void ApplySettingLine(Settings& s, std::string_view rawLine) {
  if (rawLine.size() <= 3) return;
  const std::string line = UpperCase(rawLine);
  const Word key = FirstWord(line);
  const std::string value = FirstWord(RestFrom(line, key.WordEnd)).text;
  const std::string& k = key.text;
  if (k == "VIEW") {
    s.View = static_cast<std::uint8_t>(NumberOrZero(value));
    if (s.View > 3) s.View = 1;
  } else if (k == "HEADER") {
    s.Header = static_cast<std::uint8_t>(NumberOrZero(value));
    if (s.Header > 2 || s.Header == 0) s.Header = 2;
  } else if (k == "CSIZE") {
    s.CSize = static_cast<std::uint16_t>(NumberOrZero(value));
  } else if (k == "SORT") {
    if (value == "EXT") s.SortByName = false;
  } else if (k == "CUTDESC") {
    if (value == "YES") s.CutDesc = true;
  } else if (k == "SHNOTFOUND") {
    if (value == "YES") s.ShNotFound = true;
  } else if (k == "HOLDFILES") {
    if (value == "NO") s.HoldFiles = false;
  } else if (k == "SHOWADESC") {
    if (value == "NO") s.ShowADesc = false;
  } else if (k == "AFTFESTAT") {
    if (value == "NO") s.AftFEStat = false;
  } else if (k == "USEDUPES") {
    if (value == "NO") s.UseDupes = false;
  } else if (k == "USELDESC") {
    if (value == "NO") s.UseLDesc = false;
  } else if (k == "LONGNAMES") {
    if (value == "YES") s.LongNames = true;
  } else if (k == "TICAREADESC") {
    if (value == "YES") s.TicAreaDesc = true;
  } else if (k == "CHARSET") {
    // Only the last line counts: a set no later line replaces is checked
    // once the file is read. Kept as written: upper-casing changes no
    // blank, so the value stands at the same place in the line as read.
    const std::optional<Charset> charset = ParseCharset(value);
    if (charset) s.ReportCharset = *charset;
    s.UnknownCharset = charset ? std::nullopt : std::optional(FirstWord(RestFrom(rawLine, key.WordEnd)).text);
  }
}

Status CheckSettingValues(const Settings& s) {
  if (!s.UnknownCharset) return Status::Ok();
  return Status::Failed(kSettingsFileName,
                        "CHARSET \"" + *s.UnknownCharset + "\" is not CP866, UTF-8, KOI8-R or CP1251");
}

Status LoadSettings(Env& env, Settings& settings, const std::string& path, std::ostream& console) {
  std::unique_ptr<SequentialFile> file;
  FILEROLL_TRY(env.OpenForReading(path, &file));
  console << kLineEnd;
  LineReader reader(*file);
  std::string_view line;
  while (reader.Next(line)) {
    ApplySettingLine(settings, line);
    ApplyPacketSettingLine(settings.Packet, line);
  }
  FILEROLL_TRY(reader.status());
  return CheckSettingValues(settings).Of(path);
}

}  // namespace fileroll
