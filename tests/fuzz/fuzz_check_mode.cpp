// The check modes of both programs on one of their files as arbitrary bytes,
// the first byte choosing which: the model species file, the mechanism
// assignment file or the parameter file for Quorvel --check, the compound
// assignment table, the SAROAD table or the database file for Tindrel
// --check. A check ends with status 0, 1 or 2 and leaves the folder as it
// found it.
#include "whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::ScratchDir scratch("fuzz_check_mode_");
  fuzz::write_base_files();
  if (size == 0) return 0;
  static const char* const kFiles[] = {"FUZZMS.DAT",  "FUZZASN.DAT", "params.txt",
                                       "SPECASN.DAT", "CASARID.DAT", "db.txt"};
  const std::size_t which = data[0] % 6;
  fuzz::write_file(kFiles[which], fuzz::expanded(data + 1, size - 1));
  const fuzz::Folder before = fuzz::folder_files();
  common::CaptureConsole console;
  const std::vector<std::string> args =
      which < 3 ? std::vector<std::string>{"Quorvel", "--check", "FUZZ", "params.txt"}
                : std::vector<std::string>{"Tindrel", "--check", "db.txt", "CA"};
  const int status = which < 3 ? assign::run_quorvel(args, console, fuzz::preprocessor_in_process)
                               : prep::run_tindrel(args, console);
  if (status < 0 || status > 2 || fuzz::folder_files() != before) std::abort();
  return 0;
}
