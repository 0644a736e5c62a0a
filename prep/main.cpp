#include <string>
#include <vector>

#include "common/platform.h"
#include "prep/tindrel.h"

int main(int argc, char** argv) {
  common::binary_standard_streams();
  const std::vector<std::string> args = common::program_arguments(argc, argv);
  common::StdConsole console;
  return console.finish("Tindrel", prep::run_tindrel(args, console));
}
