#include <iostream>

#include "run/run.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  // The console gets bytes: CR LF must not become CR CR LF.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  return fileroll::Run(argc, argv, fileroll::Platform{}, std::cout, std::cerr);
}
