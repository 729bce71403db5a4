/*
 * Composes the texts the program prints about its own command line and hands each back as a new
 * string. Nothing here prints or keeps state, so the caller picks the stream and the exit status.
 * The short usage and the long help start with one shared synopsis, which keeps their command
 * lines the same.
 */
#include "run/usage.h"

namespace fileroll {

namespace {

// A character pointer, so each use wraps it in std::string first: two pointers cannot be added
// with +. It ends with a line feed, so whatever is appended starts on a new line. The options are
// described a second time in HelpText; a change to one must be made in the other by hand.
constexpr const char* kSynopsis =
    "Usage: fileroll [-n] [-q | -v] [-c FILE] TicPath FilesPath OutPutName\n"
    "       fileroll --check [-q] [-c FILE]\n"
    "       fileroll -h | --help\n"
    "       fileroll --version\n";

}  // namespace

std::string UsageLines() { return std::string(kSynopsis) + "Try 'fileroll --help' for more.\n"; }

std::string HelpText() {
  // The literals below join into one at compile time, so each needs its own \n or two lines run
  // together. Descriptions start after 16 characters, and lines stay under 80.
  return std::string(kSynopsis) +
         "\n"
         "Reports the files newly arrived in a FidoNet node's file echoes: the TICs\n"
         "in TicPath that are not in the seen-list yet and whose files are in\n"
         "FilesPath go into a \"new files\" report, and into the seen-list.\n"
         "\n"
         "  TicPath       the folder of the *.tic files\n"
         "  FilesPath     the folder that holds the files they announce\n"
         "  OutPutName    the report file to write (removed when nothing is new);\n"
         "                - for standard output\n"
         "  -c FILE       read the settings from FILE; its folder is the node folder\n"
         "  -n            dry run: the report on standard output; nothing recorded,\n"
         "                no file made, changed or removed, no packet posted\n"
         "  -q            quiet: nothing on the terminal but errors\n"
         "  -v            verbose: what the run did, on standard error\n"
         "  --check       print the settings a run takes and a warning for each\n"
         "                line that does not do what it says; status 1 on one\n"
         "  -h, --help    print this help and exit\n"
         "  --version     print the version and exit\n"
         "\n"
         "The node folder holds the templates, the area lists and the seen-list\n"
         "fileroll.dup. It is the folder of -c FILE; else the folder FILEROLL_DIR\n"
         "names; else, run by its path, the program's folder (a private copy or a\n"
         "link in the node folder), but never a folder on PATH or named bin or\n"
         "sbin: an installed program must be given -c or FILEROLL_DIR; else, found\n"
         "through PATH, the current folder. The settings are read from -c FILE,\n"
         "else from fileroll.cfg in the current folder, else in FILEROLL_DIR.\n"
         "LOGFILE in the settings names a log of every run.\n"
         "\n"
         "Exit status: 0 done, 1 failed (the reason on standard error), 2 a wrong\n"
         "command line, 203 out of memory. More in fileroll(1).\n";
}

// The macro must expand to a string, not a bare number, or the + does not compile.
std::string VersionLine() { return std::string("fileroll ") + FILEROLL_VERSION + "\n"; }

}  // namespace fileroll
