/*
 * Hands the command line to run_smokeset through the shared program_main.
 */
#include "common/system/program_main.h"
#include "smokeset/smokeset.h"

int main(int argc, char** argv) {
  return common::program_main("smokeset", argc, argv, smokeset::run_smokeset);
}
