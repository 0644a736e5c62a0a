// A compound profile file read by the assigner, both as InFile and as the
// output of an INPUT= line (the first byte chooses).
#include "whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::ScratchDir scratch("fuzz_compound_profile_file_");
  fuzz::write_base_files();
  if (size == 0) return 0;
  if (data[0] % 2 == 0) {
    fuzz::write_file("in.OBX", fuzz::expanded(data + 1, size - 1));
    fuzz::run_quorvel({"Quorvel", "in.OBX", "FUZZ", "out"});
  } else {
    // The pre-processor stand-in leaves the fuzz input as its output.
    fuzz::write_file("params.txt", "INPUT=given.txt NONE given\r\n");
    fuzz::write_file("given.txt", fuzz::expanded(data + 1, size - 1));
    const auto copy = [](const std::string&, const std::vector<std::string>&) {
      std::filesystem::copy_file("given.txt", "given.OBX");
      assign::ProgramResult result;
      result.started = true;
      return result;
    };
    common::CaptureConsole console;
    const std::vector<std::string> args{"Quorvel", "params.txt", "FUZZ", "out"};
    const int status = assign::run_quorvel(args, console, copy);
    if (status < 0 || status > 2) std::abort();
  }
  return 0;
}
