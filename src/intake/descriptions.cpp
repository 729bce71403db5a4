#include "intake/descriptions.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "base/format.h"
#include "base/text.h"
#include "platform/line_reader.h"

namespace fileroll {

namespace {

// A line is never longer than the reader keeps, so one byte holds its length.
static_assert(kMaxText <= 0xFF);

// Whether the line's first `window` characters hold `keyword` alone (any
// case, after at most one blank); the value then starts right after them.
bool HasKeyword(std::string_view line, std::string_view keyword, std::size_t window) {
  return FirstWordIs(line.substr(0, window), keyword);
}

// Trimmed and mapped in place, straight into the packed lines.
void PackValue(std::string& packed, std::string_view line, std::size_t start, bool mapSoftChars) {
  const std::string_view value = TrimmedSpaces(RestAt(line, start));
  packed.push_back(static_cast<char>(value.size()));
  const std::size_t at = packed.size();
  packed += value;
  if (mapSoftChars) MapSoftChars(packed, at);
}

}  // namespace

void DescriptionLines::Clear() {
  long_.clear();
  short_.clear();
}

void DescriptionLines::TakeKeyed(std::string_view line) {
  if (useLongDesc_ && HasKeyword(line, kLongDescKey, kLongDescKey.size() + 1)) {
    PackValue(long_, line, kLongDescKey.size() + 1, mapSoftChars_);
  } else if (long_.empty() && HasKeyword(line, kDescKey, kDescKey.size() + 1)) {
    PackValue(short_, line, kDescKey.size() + 1, mapSoftChars_);
  }
}

void TakeAddressLine(TicAddresses& addresses, std::string_view line) {
  std::string* value = FirstWordIs(line, kOriginKey) ? &addresses.origin
                       : FirstWordIs(line, kFromKey) ? &addresses.from
                                                   : nullptr;
  if (value != nullptr) *value = FirstWord(ValueAfterFirstWord(line)).text;
}

std::string AddressLine(const TicAddresses& addresses) {
  std::string line;
  if (!addresses.origin.empty()) line = "Origin: " + addresses.origin;
  if (!addresses.from.empty()) line += (line.empty() ? "From: " : ", From: ") + addresses.from;
  return Cut(line);
}

void PackAddresses(const TicAddresses& addresses, std::string& packed) {
  for (const std::string* value : {&addresses.origin, &addresses.from}) {
    const std::string_view kept = std::string_view(*value).substr(0, kMaxText);
    packed.push_back(static_cast<char>(kept.size()));
    packed += kept;
  }
}

// The lines are assigned over the ones of the last entry, so that their
// room is used again: a report of a hundred thousand entries would
// otherwise make and free a string for every line.
void UnpackDescriptions(std::string_view packed, DescList& list, bool withAddresses) {
  std::vector<DescLine>& lines = list.records();
  std::size_t count = 0;
  ForEachPackedLine(packed, withAddresses, [&](std::string_view text, bool addresses) {
    if (count == lines.size()) lines.emplace_back();
    lines[count].text.assign(text);
    lines[count++].addresses = addresses;
  });
  lines.resize(count);
}

Status CollectDescriptions(const RunContext& ctx, Folder& tics, const std::string& ticName,
                           DescList& list) {
  DescriptionLines lines(ctx.settings);
  const bool withAddresses = ctx.settings.showTicOrigin;
  TicAddresses addresses;
  std::unique_ptr<SequentialFile> file;
  const Status opened = tics.Open(ticName, &file);
  if (!opened.ok() && !opened.IsAbsent()) return opened;
  if (file != nullptr) {
    LineReader reader(*file);
    std::string_view line;
    while (reader.Next(line)) {
      lines.Take(line);
      if (withAddresses) TakeAddressLine(addresses, line);
    }
    FILEROLL_TRY(reader.status());
  }
  if (!withAddresses) {
    UnpackDescriptions(lines.Packed(), list);
    return Status::Ok();
  }
  std::string packed;
  PackAddresses(addresses, packed);
  packed += lines.Packed();
  UnpackDescriptions(packed, list, true);
  return Status::Ok();
}

Status ReadTicAreaDesc(Folder& tics, const std::string& ticName, std::string* areaDesc) {
  areaDesc->clear();
  std::unique_ptr<SequentialFile> file;
  const Status opened = tics.Open(ticName, &file);
  if (opened.IsAbsent()) return Status::Ok();
  FILEROLL_TRY(opened);
  LineReader reader(*file);
  std::string_view line;
  while (reader.Next(line)) {
    if (FirstWordIs(line, "AREADESC")) *areaDesc = ValueAfterFirstWord(line);
  }
  return reader.status();
}

}  // namespace fileroll
