/*
 * Makes two process-wide preparations, then hands the arguments and the standard streams to Run,
 * whose result is the exit status.
 */
#include <iostream>

#include "platform/console.h"
#include "platform/env.h"
#include "platform/file_size_signal.h"
#include "run/run.h"

int main(int argc, char** argv) {
  fileroll::UseBinaryConsole();
  fileroll::LetWritesFailPastTheSizeLimit();
  return fileroll::Run(argc, argv, fileroll::SystemEnv(), std::cout, std::cerr);
}
