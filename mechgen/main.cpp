#include <string>
#include <vector>

#include "common/platform.h"
#include "mechgen/mechgen.h"

int main(int argc, char** argv) {
  common::binary_standard_streams();
  const std::vector<std::string> args = common::program_arguments(argc, argv);
  common::StdConsole console;
  return console.finish("mechgen", mechgen::run_mechgen(args, console));
}
