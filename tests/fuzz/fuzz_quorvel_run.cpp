// Whole runs of the assigner in-process, with one input file replaced by
// arbitrary bytes: the first byte picks the file (parameter file, model
// species file, mechanism assignment file or a composition file). Every run
// must end with one of the exit statuses, never crash or hang.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "assign/quorvel.h"
#include "common/line_io.h"
#include "scratch_dir.h"
#include "tests/capture_console.h"

namespace {

void write_base_files() {
  fuzz::write_file("FUZZMS.DAT",
                   "species\r\n.\r\nETH                  28.05\r\nALK1                 58.12\r\n"
                   "NVOL                  1.00\r\n");
  fuzz::write_file(
      "FUZZASN.DAT",
      "FORMAT=2 2\r\n.\r\n"
      "ETHENE            28.054      1  ETH               1.000 ALK1              0.500 \r\n"
      "PROPANE           44.097      1  ALK1              1.000 \r\n"
      "HEXANE            86.175      1  NOASN           \r\n"
      "SOOT               0.000      0  NVOL            \r\n");
  fuzz::write_file(
      "params.txt",
      "P1\r\nETHENE 0.5\r\nPROPANE 0.5\r\n.\r\nP2 comp.dat\r\nNOASN comp.dat\r\nP3 comp.dat\r\n");
  fuzz::write_file("comp.dat", "header\r\n.\r\nHEXANE 0.2\r\nETHENE 0.8\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::ScratchDir scratch("quorvel_fuzz_");
  write_base_files();
  if (size > 0) {
    static const char* const kFiles[] = {"params.txt", "FUZZMS.DAT", "FUZZASN.DAT", "comp.dat"};
    fuzz::write_file(kFiles[data[0] % 4],
                     std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  }
  const std::vector<std::string> args{"Quorvel", "params.txt", "FUZZ", "out"};
  common::CaptureConsole console;
  const int status = assign::run_quorvel(args, console);
  if (status < 0 || status > 2) std::abort();
  return 0;
}
