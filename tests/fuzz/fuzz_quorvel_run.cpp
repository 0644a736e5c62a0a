// Whole runs of the assigner with one input file replaced by arbitrary bytes:
// the first byte picks the file (parameter file, model species file,
// mechanism assignment file or a composition file). Every run must end with
// one of the exit statuses, never crash or hang.
#include "whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::ScratchDir scratch("quorvel_fuzz_");
  fuzz::write_base_files();
  if (size > 0) {
    static const char* const kFiles[] = {"params.txt", "FUZZMS.DAT", "FUZZASN.DAT", "comp.dat"};
    fuzz::write_file(kFiles[data[0] % 4], fuzz::confined(data + 1, size - 1));
  }
  fuzz::run_quorvel({"Quorvel", "params.txt", "FUZZ", "out"});
  return 0;
}
