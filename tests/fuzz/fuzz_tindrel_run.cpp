// Whole runs of the pre-processor in-process, with one input file replaced by
// arbitrary bytes: the first byte picks the database file, the compound
// assignment table or the SAROAD table. Every run must end with status 0 or 2.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/line_io.h"
#include "prep/tindrel.h"

namespace {

void write(const char* name, std::string_view bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

void write_base_files() {
  write("SPECASN.DAT",
        "compound assignments\r\nUID Compound Fraction\r\n.\r\n"
        "43202           ETHANE          1.0\r\n"
        "MIXA            ETHANE          0.25\r\n"
        "MIXA            PROPANE         0.75\r\n");
  write("CASARID.DAT", "codes\r\n.\r\n43202 43202\r\nMIX MIXA\r\n");
  write("db.txt", "P1 43202 1.0\r\nP1 MIX 2.0\r\nP2 MIX 1\r\n");
}

// Runs happen in a scratch directory of their own, removed at exit.
struct Scratch {
  Scratch() {
    dir = std::filesystem::temp_directory_path() / ("tindrel_fuzz_" + std::to_string(::getpid()));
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
    static const char* const kFiles[] = {"db.txt", "SPECASN.DAT", "CASARID.DAT"};
    write(kFiles[data[0] % 3], std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  }
  const std::vector<std::string> args{"Tindrel", "db.txt", "CA", "out"};
  common::CaptureConsole console;
  const int status = prep::run_tindrel(args, console);
  if (status != 0 && status != 2) std::abort();
  return 0;
}
