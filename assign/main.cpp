/*
 * Passes the command line and assign::run_quorvel to common::program_main, whose result is the
 * exit status.
 */
#include "assign/quorvel.h"
#include "common/system/program_main.h"

int main(int argc, char** argv) {
  return common::program_main("Quorvel", argc, argv, assign::run_quorvel);
}
