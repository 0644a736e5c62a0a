// The assigner's command line: one argument per line of the fuzz input.
#include "whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::ScratchDir scratch("fuzz_quorvel_arguments_");
  fuzz::write_base_files();
  std::vector<std::string> args{"Quorvel"};
  for (std::string& w : fuzz::words(fuzz::confined(data, size))) args.push_back(std::move(w));
  fuzz::run_quorvel(args);
  return 0;
}
