/*
 * Hands the command line to run_mechgen through the shared program_main wrapper.
 */
#include "common/system/program_main.h"
#include "mechgen/mechgen.h"

int main(int argc, char** argv) {
  return common::program_main("mechgen", argc, argv, mechgen::run_mechgen);
}
