#include "post_sample.h"

#include <algorithm>

namespace fileroll::testing {

namespace {

// "Новые файлы" and "описание" in CP866: 8-bit text must pass unchanged.
const std::string kNewFiles = "\xAD\xAE\xA2\xEB\xA5 \xE4\xA0\xA9\xAB\xEB";
const std::string kDescription = "\xAE\xAF\xA8\xE1\xA0\xAD\xA8\xA5";
const std::string kRule(40, '\xC4');

void Line(std::string& out, const std::string& text) { out += text + "\r\n"; }

// `text` followed by the number (built step by step: GCC 12 warns about a
// literal added to a temporary).
std::string Numbered(std::string text, int number) {
  text += std::to_string(number);
  return text;
}

}  // namespace

SampleReport MakeSampleReport(int areas, int entries, const std::vector<int>& longEntries,
                              int longLines) {
  SampleReport r;
  Line(r.bytes, kNewFiles + " 2:5020/1234");
  Line(r.bytes, "");
  r.headerEnd = r.bytes.size();
  int number = 0;
  for (int a = 0; a < areas; ++a) {
    r.breaks.push_back(BreakMark{r.bytes.size()});
    Line(r.bytes, Numbered("Area AREA", a) + ' ' + kDescription);
    Line(r.bytes, kRule);
    for (int e = 0; e < entries; ++e, ++number) {
      if (e > 0) r.breaks.push_back(BreakMark{r.bytes.size()});
      Line(r.bytes, Numbered(Numbered("FILE", number) + ".ZIP   12,345  " + kDescription + ' ', number));
      const bool isLong = std::count(longEntries.begin(), longEntries.end(), number) > 0;
      const int lines = isLong ? longLines : 1 + e % 3;
      for (int l = 0; l < lines; ++l) Line(r.bytes, Numbered("                      line ", l));
    }
    Line(r.bytes, kRule);
    Line(r.bytes, Numbered(" ", entries) + " files");
    Line(r.bytes, "");
  }
  r.endStart = r.bytes.size();
  Line(r.bytes, Numbered("Total: ", number) + " files");
  return r;
}

}  // namespace fileroll::testing
