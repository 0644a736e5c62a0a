// Whole runs of the assigner in-process, with one input file replaced by
// arbitrary bytes: the first byte picks the file (parameter file, model
// species file, mechanism assignment file or a composition file). Every run
// must end with one of the exit statuses, never crash or hang.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assign/quorvel.h"
#include "common/line_io.h"

namespace {

void write(const char* name, std::string_view bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

void write_base_files() {
  write("FUZZMS.DAT",
        "species\r\n.\r\nETH                  28.05\r\nALK1                 58.12\r\n"
        "NVOL                  1.00\r\n");
  write("FUZZASN.DAT",
        "FORMAT=2 2\r\n.\r\n"
        "ETHENE            28.054      1  ETH               1.000 ALK1              0.500 \r\n"
        "PROPANE           44.097      1  ALK1              1.000 \r\n"
        "HEXANE            86.175      1  NOASN           \r\n"
        "SOOT               0.000      0  NVOL            \r\n");
  write("params.txt",
        "P1\r\nETHENE 0.5\r\nPROPANE 0.5\r\n.\r\nP2 comp.dat\r\nNOASN comp.dat\r\nP3 comp.dat\r\n");
  write("comp.dat", "header\r\n.\r\nHEXANE 0.2\r\nETHENE 0.8\r\n");
}

// Runs happen in a scratch directory of their own, removed at exit.
struct Scratch {
  Scratch() {
    dir = std::filesystem::temp_directory_path() / ("quorvel_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::current_path(dir.parent_path(), ignored);
    std::filesystem::remove_all(dir, ignored);
  }
  std::filesystem::path dir;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Scratch scratch;
  write_base_files();
  if (size > 0) {
    static const char* const kFiles[] = {"params.txt", "FUZZMS.DAT", "FUZZASN.DAT", "comp.dat"};
    write(kFiles[data[0] % 4], std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  }
  const std::vector<std::string> args{"Quorvel", "params.txt", "FUZZ", "out"};
  common::CaptureConsole console;
  const int status = assign::run_quorvel(args, console);
  if (status < 0 || status > 2) std::abort();
  return 0;
}
