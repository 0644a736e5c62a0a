// The pre-processor's compound assignment table ("SPECASN.DAT") as arbitrary
// bytes, in SAROAD and in direct mode (the first byte chooses).
#include "whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::ScratchDir scratch("fuzz_compound_table_file_");
  fuzz::write_base_files();
  if (size == 0) return 0;
  fuzz::write_file("SPECASN.DAT", fuzz::expanded(data + 1, size - 1));
  fuzz::write_file("dbu.txt", "P1 43202 1.0\r\nP1 MIXA 2.0\r\nP2 MIXA 1\r\n");
  if (data[0] % 2 == 0) {
    fuzz::run_tindrel({"Tindrel", "db.txt", "CA", "out"});
  } else {
    fuzz::run_tindrel({"Tindrel", "dbu.txt", "NONE", "out"});
  }
  return 0;
}
