// What the program says of its own command line. Plain ASCII with LF line
// ends, so it reads the same on a terminal of any character set.
#pragma once

#include <string>

namespace fileroll {

// The command lines the program takes, and where to read more: after a
// wrong command line, on standard error.
std::string UsageLines();

// The help of -h and --help, on standard output.
std::string HelpText();

// "fileroll <version>" and a line end, for --version.
std::string VersionLine();

}  // namespace fileroll
