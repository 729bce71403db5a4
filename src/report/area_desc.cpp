#include "report/area_desc.h"

#include "platform/line_reader.h"
#include "base/text.h"

namespace fileroll {

AreaDescriptions AreaDescriptions::Load(const std::string& path) {
  AreaDescriptions descriptions;
  auto reader = LineReader::Open(path);
  if (!reader) return descriptions;
  std::string line;
  while (reader->Next(line)) {
    const Word tag = FirstWord(line);
    // Description text is shown as written: no soft-character mapping.
    std::string text(RestFrom(line, tag.WordEnd));
    TrimSpaces(text);
    descriptions.byTag_.try_emplace(UpperCase(tag.text), std::move(text));
  }
  return descriptions;
}

std::string AreaDescriptions::LookupAreaDesc(const std::string& area) const {
  const auto found = byTag_.find(area);
  return found == byTag_.end() ? "Description Not Available" : found->second;
}

}  // namespace fileroll
