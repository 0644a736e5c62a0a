#include <string>
#include <vector>

#include "report/runreport.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  common::StdConsole console;
  return console.finish("runreport", report::run_runreport(args, console));
}
