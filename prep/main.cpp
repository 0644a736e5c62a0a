#include <string>
#include <vector>

#include "prep/tindrel.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  common::StdConsole console;
  return console.finish("Tindrel", prep::run_tindrel(args, console));
}
