#include <string>
#include <vector>

#include "assign/quorvel.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  common::StdConsole console;
  return console.finish("Quorvel", assign::run_quorvel(args, console));
}
