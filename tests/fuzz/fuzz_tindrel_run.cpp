// Whole runs of the pre-processor in-process, with one input file replaced by
// arbitrary bytes: the first byte picks the database file, the compound
// assignment table or the SAROAD table. Every run must end with status 0 or 2.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/line_io.h"
#include "prep/tindrel.h"
#include "scratch_dir.h"
#include "tests/capture_console.h"

namespace {

void write_base_files() {
  fuzz::write_file("SPECASN.DAT",
                   "compound assignments\r\nUID Compound Fraction\r\n.\r\n"
                   "43202           ETHANE          1.0\r\n"
                   "MIXA            ETHANE          0.25\r\n"
                   "MIXA            PROPANE         0.75\r\n");
  fuzz::write_file("CASARID.DAT", "codes\r\n.\r\n43202 43202\r\nMIX MIXA\r\n");
  fuzz::write_file("db.txt", "P1 43202 1.0\r\nP1 MIX 2.0\r\nP2 MIX 1\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::ScratchDir scratch("tindrel_fuzz_");
  write_base_files();
  if (size > 0) {
    static const char* const kFiles[] = {"db.txt", "SPECASN.DAT", "CASARID.DAT"};
    fuzz::write_file(kFiles[data[0] % 3],
                     std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  }
  const std::vector<std::string> args{"Tindrel", "db.txt", "CA", "out"};
  common::CaptureConsole console;
  const int status = prep::run_tindrel(args, console);
  if (status != 0 && status != 2) std::abort();
  return 0;
}
