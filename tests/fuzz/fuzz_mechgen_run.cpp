// Whole runs of the converter in-process, with one input table replaced by
// arbitrary bytes: the first byte picks the mapping, the model species
// weights or the species properties. Every run must end with status 0 or 1.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "mechgen/mechgen.h"
#include "scratch_dir.h"
#include "tests/capture_console.h"

namespace {

void write_base_files() {
  static const fuzz::Folder kFiles{
      {"map.csv",
       "Mechanism,SPECIES_ID,Species,Moles\n"
       "M,1,ETH,1\nM,2,TOL,1\nM,2,PAR,3\nM,3,NVOL,1\nX,1,FOO,1\n"},
      {"mw.csv", "Mechanism,Species,SPEC_MW\nM,ETH,30.1\nM,PAR,14\nM,TOL,92.1\n"},
      {"props.csv",
       "\"SPECIES_ID\",\"SPECIES_NAME\",\"NonVOCTOG\",\"SPEC_MW\"\n"
       "1,\"ethane\",0,30.07\n2,\"(1-methylpropyl)benzene\",0,134.22\n"
       "3,\"wax, paraffin\",1,\n"}};
  fuzz::restore_folder(kFiles);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::ScratchDir scratch("mechgen_fuzz_");
  write_base_files();
  if (size > 0) {
    static const char* const kFiles[] = {"map.csv", "mw.csv", "props.csv"};
    fuzz::write_file(kFiles[data[0] % 3],
                     std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  }
  const std::vector<std::string> args{"mechgen", "map.csv", "mw.csv", "props.csv", "M"};
  common::CaptureConsole console;
  const int status = mechgen::run_mechgen(args, console);
  if (status != 0 && status != 1) std::abort();
  return 0;
}
