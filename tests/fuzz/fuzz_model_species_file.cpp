// The assigner's model species file (MechID + "MS.DAT") as arbitrary bytes.
#include "whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::ScratchDir scratch("fuzz_model_species_file_");
  fuzz::write_base_files();
  fuzz::write_file("FUZZMS.DAT", fuzz::expanded(data, size));
  fuzz::run_quorvel({"Quorvel", "params.txt", "FUZZ", "out"});
  return 0;
}
