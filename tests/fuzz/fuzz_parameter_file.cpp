// The assigner's parameter file as arbitrary bytes: profile lines, compound
// lines, composition files and INPUT= lines.
#include "whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::ScratchDir scratch("fuzz_parameter_file_");
  fuzz::write_base_files();
  fuzz::write_file("params.txt", fuzz::expanded(data, size));
  fuzz::run_quorvel({"Quorvel", "params.txt", "FUZZ", "out"});
  return 0;
}
