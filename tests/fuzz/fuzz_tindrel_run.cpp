// Whole runs of the pre-processor with one input file replaced by arbitrary
// bytes: the first byte picks the database file, the compound assignment table
// or the SAROAD table. Every run must end with status 0 or 2.
#include "whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::ScratchDir scratch("tindrel_fuzz_");
  fuzz::write_base_files();
  if (size > 0) {
    static const char* const kFiles[] = {"db.txt", "SPECASN.DAT", "CASARID.DAT"};
    fuzz::write_file(kFiles[data[0] % 3], fuzz::confined(data + 1, size - 1));
  }
  fuzz::run_tindrel({"Tindrel", "db.txt", "CA", "out"});
  return 0;
}
