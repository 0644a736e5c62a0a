#include <string>
#include <vector>

#include "mechgen/mechgen.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  common::StdConsole console;
  return console.finish("mechgen", mechgen::run_mechgen(args, console));
}
