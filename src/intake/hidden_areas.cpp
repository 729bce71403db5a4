/*
 * The first Hides fills the set that later calls look in; after a failed read loaded_ stays false,
 * so the next call reads again.
 */
#include "intake/hidden_areas.h"

#include "base/text.h"
#include "platform/line_reader.h"

namespace fileroll {

Status HiddenAreas::Hides(const std::string& area, bool* hidden) {
  if (!loaded_) {
    const Status read = ForEachLine(env_, path_, [this](std::string_view line) {
      tags_.insert(UpperCase(FirstWord(line).text));
    });
    if (!read.ok() && !read.IsAbsent()) return read;
    loaded_ = true;
  }
  *hidden = tags_.count(area) != 0;
  return Status::Ok();
}

}  // namespace fileroll
