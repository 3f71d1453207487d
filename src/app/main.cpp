// Entry point: hands the command line to the application runner.
#include <iostream>
#include <string>
#include <vector>

#include "app/runners/app_runner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return app::AppRunner::run(args, std::cout, std::cerr);
}
