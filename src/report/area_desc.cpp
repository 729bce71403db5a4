/*
 * Loads area descriptions into a hash map keyed by upper-cased tag, which both lookups then search
 * by exact match, so a tag passed in lower case is not found.
 */
#include "report/area_desc.h"

#include "base/format.h"
#include "base/text.h"
#include "platform/line_reader.h"

namespace fileroll {

Status AreaDescriptions::Load(Env& env, const std::string& path, AreaDescriptions* descriptions) {
  *descriptions = AreaDescriptions();
  const Status read = ForEachLine(env, path, [descriptions](std::string_view line) {
    const Word tag = FirstWord(line);
    // Description text is shown as written: no soft-character mapping.
    std::string text(RestAt(line, tag.end));
    TrimSpaces(text);
    // An existing key is left alone: after "abc One", a line "ABC Two" changes nothing and ABC
    // still gives "One".
    descriptions->byTag_.try_emplace(UpperCase(tag.text), std::move(text));
  });
  return read.IsAbsent() ? Status::Ok() : read;
}

std::string AreaDescriptions::LookupAreaDesc(const std::string& area) const {
  const std::string* found = Find(area);
  return found == nullptr ? std::string(kNoDescription) : *found;
}

// The pointer leads into the map itself, so it must not be used after this object is destroyed or
// loaded again.
const std::string* AreaDescriptions::Find(const std::string& area) const {
  const auto found = byTag_.find(area);
  return found == byTag_.end() ? nullptr : &found->second;
}

}  // namespace fileroll
