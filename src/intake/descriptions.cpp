#include "intake/descriptions.h"

#include <string_view>
#include <vector>

#include "run/line_reader.h"
#include "run/text.h"

namespace fileroll {

namespace {

constexpr const char* kNoDescription = "Description Not Available";

// Whether the line's first `window` characters hold `keyword` alone (any
// case, after at most one blank); the value then starts right after them.
bool HasKeyword(std::string_view line, std::string_view keyword, std::size_t window) {
  return UpperCase(FirstWord(line.substr(0, window)).text) == keyword;
}

std::string ValueFrom(std::string_view line, std::size_t start) {
  std::string value(RestFrom(line, start));
  TrimSpaces(value);
  MapSoftChars(value);
  return value;
}

}  // namespace

void CollectDescriptions(const RunContext& ctx, const std::string& TicName, DescList& list) {
  ResetDescList(list);
  const bool UseLDesc = ctx.settings.UseLDesc;
  // One reading serves both passes: the LDESC lines when there are any and
  // they are wanted, otherwise the DESC lines, as two passes would give.
  std::vector<std::string> longLines, shortLines;
  if (auto reader = LineReader::Open(ctx.paths.TicPath + TicName)) {
    std::string line;
    while (reader->Next(line)) {
      if (UseLDesc && HasKeyword(line, "LDESC", 6)) {
        longLines.push_back(ValueFrom(line, 7));
      } else if (HasKeyword(line, "DESC", 5) && longLines.empty()) {
        shortLines.push_back(ValueFrom(line, 6));
      }
    }
  }
  const std::vector<std::string>& chosen = !longLines.empty() ? longLines : shortLines;
  for (const std::string& text : chosen) AddDescLine(list, DescLine{text});
  if (DescCount(list) == 0) AddDescLine(list, DescLine{kNoDescription});
}

}  // namespace fileroll
