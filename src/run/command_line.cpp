#include "run/command_line.h"

#include <string_view>
#include <vector>

namespace fileroll {

namespace {

// Takes one option word (without its leading '-' or "--"); false with
// `line.error` set when it is none of the program's.
bool TakeLongOption(std::string_view name, CommandLine& line) {
  if (name == "help") {
    line.command = Command::kHelp;
  } else if (name == "version") {
    if (line.command != Command::kHelp) line.command = Command::kVersion;
  } else {
    line.error = "unknown option --" + std::string(name);
    return false;
  }
  return true;
}

bool TakeShortOptions(std::string_view letters, CommandLine& line) {
  for (const char letter : letters) {
    if (letter == 'h') {
      line.command = Command::kHelp;
    } else {
      line.error = "unknown option -" + std::string(1, letter);
      return false;
    }
  }
  return true;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  std::vector<std::string> operands;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (options && word == "--") {
      options = false;
    } else if (options && word.size() > 2 && word.substr(0, 2) == "--") {
      if (!TakeLongOption(word.substr(2), line)) return line;
    } else if (options && word.size() > 1 && word[0] == '-') {
      if (!TakeShortOptions(word.substr(1), line)) return line;
    } else {
      operands.emplace_back(word);  // "-" alone is an operand: standard output
    }
  }
  if (line.command != Command::kRun) return line;
  if (operands.size() != 3) {
    line.error = operands.empty() ? "TicPath, FilesPath and OutPutName are missing"
                 : operands.size() < 3 ? "too few arguments: TicPath, FilesPath and OutPutName are wanted"
                                       : "too many arguments: TicPath, FilesPath and OutPutName are wanted";
    return line;
  }
  line.ticPath = operands[0];
  line.filesPath = operands[1];
  line.outPutName = operands[2];
  return line;
}

}  // namespace fileroll
