/*
 * Hands the command line to common::program_main with prep::run_tindrel as the work.
 */
#include "common/system/program_main.h"
#include "prep/tindrel.h"

int main(int argc, char** argv) {
  return common::program_main("Tindrel", argc, argv, prep::run_tindrel);
}
