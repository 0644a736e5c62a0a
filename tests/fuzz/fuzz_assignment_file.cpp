// The assigner's mechanism assignment file (MechID + "ASN.DAT", any of its three
// record formats) as arbitrary bytes.
#include "whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::ScratchDir scratch("fuzz_assignment_file_");
  fuzz::write_base_files();
  fuzz::write_file("FUZZASN.DAT", fuzz::expanded(data, size));
  fuzz::run_quorvel({"Quorvel", "params.txt", "FUZZ", "out"});
  return 0;
}
