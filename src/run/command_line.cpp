/*
 * Turns the argument words into a CommandLine in one pass, left to right: option words change the
 * fields at once, the others are gathered as operands and judged only after the last word, when
 * the command is known. The first bad option ends the pass, so a caller has to look at `error`
 * before using the rest.
 */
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
  } else if (name == "check") {
    // The order of the three words does not matter: help wins over version, and version over
    // check. `--version --check` stays kVersion.
    if (line.command == Command::kRun) line.command = Command::kCheck;
  } else if (name == "version") {
    if (line.command != Command::kHelp) line.command = Command::kVersion;
  } else {
    line.error = "unknown option --" + std::string(name);
    return false;
  }
  return true;
}

// Takes the letters of one word after its '-'; -c takes the rest of the
// word, or else the next word (`next`, moved on past it).
bool TakeShortOptions(std::string_view letters, int argc, const char* const* argv, int& next,
                      CommandLine& line) {
  for (std::size_t i = 0; i < letters.size(); ++i) {
    const char letter = letters[i];
    if (letter == 'h') {
      line.command = Command::kHelp;
    } else if (letter == 'n') {
      line.dryRun = true;
    } else if (letter == 'q') {
      line.verbosity = Verbosity::kQuiet;
    } else if (letter == 'v') {
      line.verbosity = Verbosity::kVerbose;
    } else if (letter == 'c') {
      // A repeated -c replaces the earlier one; without the clear, a final -c with no word after
      // it would keep the old file instead of failing.
      line.settingsFile.clear();
      if (i + 1 < letters.size()) {
        line.settingsFile = letters.substr(i + 1);
      } else if (next + 1 < argc) {
        // `next` is the caller's loop index, so the word taken is not read again as an option or
        // operand. In `-nc x.cfg` the file is x.cfg; in `-c -n` it is -n.
        line.settingsFile = argv[++next];
      }
      if (line.settingsFile.empty()) {
        line.error = "-c needs the settings file";
        return false;
      }
      return true;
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
      if (!TakeShortOptions(word.substr(1), argc, argv, i, line)) return line;
    } else {
      operands.emplace_back(word);  // "-" alone is an operand: standard output
    }
  }
  if (line.command == Command::kCheck && !operands.empty()) {
    line.error = "--check takes no TicPath, FilesPath or OutPutName";
    return line;
  }
  // Help and version ignore operands, whatever their number.
  if (line.command != Command::kRun) return line;
  // A dry run needs all three as well.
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
