// The pre-processor's SAROAD table (SARtype + "SARID.DAT") as arbitrary bytes.
#include "whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::ScratchDir scratch("fuzz_saroad_table_file_");
  fuzz::write_base_files();
  fuzz::write_file("CASARID.DAT", fuzz::expanded(data, size));
  fuzz::run_tindrel({"Tindrel", "db.txt", "CA", "out"});
  return 0;
}
