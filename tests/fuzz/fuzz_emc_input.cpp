// A single-profile ".EMC" input as arbitrary bytes.
#include "whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::ScratchDir scratch("fuzz_emc_input_");
  fuzz::write_base_files();
  fuzz::write_file("in.EMC", fuzz::expanded(data, size));
  fuzz::run_quorvel({"Quorvel", "in.EMC", "FUZZ", "out"});
  return 0;
}
