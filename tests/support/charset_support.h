// The character set conversions as the tests call them: the text converted,
// returned.
#pragma once

#include <string>
#include <string_view>

#include "base/charset.h"

namespace fileroll::testing {

inline std::string Converted(std::string_view cp866, Charset to) {
  std::string out;
  AppendConverted(out, cp866, to);
  return out;
}

inline std::string FromUtf8(std::string_view utf8, Charset to) {
  std::string out;
  AppendFromUtf8(out, utf8, to);
  return out;
}

}  // namespace fileroll::testing
