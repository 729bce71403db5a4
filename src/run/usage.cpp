#include "run/usage.h"

#include "base/format.h"
#include "base/text.h"

namespace fileroll {

std::string UsageScreen() {
  const char doubleLine = static_cast<char>(0xCD);
  const char dot = static_cast<char>(0xF9);
  const char singleLine = static_cast<char>(0xC4);
  std::string s;
  s += FitText("", 80, doubleLine);
  s += FitText("", 13, '>') + " Tarquel & Quillstonebridges Present [FileRoll " + "v2.20" + "] " +
       FitText("", 13, '<');
  s += FitText("", 17, dot) + " The generator of statistics from *.tic files " +
       FitText("", 17, dot);
  s += FitText("", 80, singleLine);
  const auto line = [&s](std::string text) {
    s += text;
    s += kLineEnd;
  };
  line(FitText("", 16, ' ') + "Use: FileRoll.exe TicPath FilesPath OutPutName");
  line("");
  line(FitText("", 21, ' ') + "TicPath    - Path to *.tic folder.");
  line(FitText("", 21, ' ') + "FilesPath  - Path to files folder.");
  line(FitText("", 21, ' ') + "OutPutName - Name of file to create.");
  s += FitText("", 80, singleLine);
  return s;
}

}  // namespace fileroll

namespace fileroll {

std::string VersionLine() { return std::string("fileroll ") + FILEROLL_VERSION + "\n"; }

}  // namespace fileroll
