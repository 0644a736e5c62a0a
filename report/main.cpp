/*
 * Hands the command line to run_runreport() through the shared program wrapper.
 */
#include "common/system/program_main.h"
#include "report/runreport.h"

int main(int argc, char** argv) {
  return common::program_main("runreport", argc, argv, report::run_runreport);
}
