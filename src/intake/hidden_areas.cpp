#include "intake/hidden_areas.h"

#include "platform/line_reader.h"
#include "base/text.h"

namespace fileroll {

bool HiddenAreas::Hides(const std::string& area) {
  if (!loaded_) {
    loaded_ = true;
    if (auto reader = LineReader::Open(path_)) {
      std::string line;
      while (reader->Next(line)) tags_.insert(UpperCase(FirstWord(line).text));
    }
  }
  return tags_.count(area) != 0;
}

}  // namespace fileroll
