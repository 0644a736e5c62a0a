// The pre-processor's database file as arbitrary bytes, with SAROAD codes (CA)
// or UIDs (NONE, OBX); the first byte chooses.
#include "whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::ScratchDir scratch("fuzz_database_file_");
  fuzz::write_base_files();
  if (size == 0) return 0;
  static const char* const kTypes[] = {"CA", "NONE", "OBX"};
  fuzz::write_file("db.txt", fuzz::expanded(data + 1, size - 1));
  fuzz::run_tindrel({"Tindrel", "db.txt", kTypes[data[0] % 3], "out"});
  return 0;
}
