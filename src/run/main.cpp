#include <iostream>

#include "platform/console.h"
#include "platform/env.h"
#include "run/run.h"

int main(int argc, char** argv) {
  fileroll::UseBinaryConsole();
  return fileroll::Run(argc, argv, fileroll::SystemEnv(), std::cout, std::cerr);
}
