#pragma once

#include <string>

namespace fileroll {

// The usage screen: four 80-column rows, the command line and its three
// arguments, and a closing rule, in CP866.
std::string UsageScreen();

// "fileroll <version>" and a line end, for --version.
std::string VersionLine();

}  // namespace fileroll
