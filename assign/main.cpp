#include <string>
#include <vector>

#include "assign/quorvel.h"
#include "common/platform.h"

int main(int argc, char** argv) {
  common::binary_standard_streams();
  const std::vector<std::string> args = common::program_arguments(argc, argv);
  common::StdConsole console;
  return console.finish("Quorvel", assign::run_quorvel(args, console));
}
