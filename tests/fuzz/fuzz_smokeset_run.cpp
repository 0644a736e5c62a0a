// Whole smokeset runs in-process on a small data folder with one of its
// tables replaced by arbitrary bytes (the first byte picks the table, and
// whether the run has a toxics table of the user's). Every run must end with
// status 0 (every file written) or 1 (an input refused, nothing written): a
// status 2 would be a fault of the program's own (a line SMOKE would reject).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "smokeset/smokeset.h"
#include "tests/capture_console.h"

namespace {

void write_base_files() {
  fuzz::write_file("speciate_species_properties.csv",
                   "\"SPECIES_ID\",\"SPECIES_NAME\",\"NonVOCTOG\",\"SPEC_MW\"\n"
                   "1,\"butylbenzene\",0,134.22\n7,\"propane\",0,44.1\n279,\"acetaldehyde\",0,"
                   "44.05\n302,\"benzene\",0,78.11\n529,\"methane\",1,16.04\n");
  fuzz::write_file("speciate_gas_profiles.csv",
                   "\"PROFILE_CODE\",\"PROFILE_NAME\",\"PROFILE_TYPE\",\"VERSION\",\"TOTAL\"\n"
                   "\"P1\",\"a\",\"GAS\",5.2,100\n\"P2\",\"b\",\"GAS\",5.2,100\n");
  fuzz::write_file("speciate_gas_species.csv",
                   "\"PROFILE_CODE\",\"SPECIES_ID\",\"WEIGHT_PERCENT\"\n"
                   "\"P1\",1,50\n\"P1\",302,30\n\"P1\",529,20\n\"P2\",7,60\n\"P2\",279,40\n");
  fuzz::write_file("s2s_mechanism_forImport_SPECIATEv5_4.csv",
                   "Mechanism,SPECIES_ID,Species,Moles\nM,1,TOL,1\nM,1,PAR,2\nM,7,PAR,1.5\n"
                   "M,279,ALD2,1\nM,302,BENZ,1\nM,529,CH4,1\n");
  fuzz::write_file("s2s_mechanism_mw.csv",
                   "Mechanism,Species,SPEC_MW\nM,TOL,92\nM,PAR,14\nM,ALD2,44\nM,BENZ,78\n"
                   "M,CH4,16\n");
  fuzz::write_file("s2s_tbl_tox_NBAFM.csv",
                   "AQM,SPECIES_ID,Inv.Species\nCMAQ,302,BENZENE\nCAMX,302,BENZENE\n"
                   "CMAQ,279,ACETALD\n");
  fuzz::write_file("s2s_tbl_tox_MOVES_HAPS.csv", "AQM,SPECIES_ID,Inv.Species\nCMAQ,279,ACETALD\n");
  fuzz::write_file("s2s_gscnv_append.csv",
                   "INPUT.POLL,OUTPUT.POLL,PROFILE\nEVP__VOC,EVP__TOG,P1\n");
  fuzz::write_file("user.csv", "AQM,SPECIES_ID,Inv.Species\nCAMX,7,PROPANE\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::ScratchDir scratch("smokeset_fuzz_");
  write_base_files();
  std::error_code ignored;
  std::filesystem::remove_all("out", ignored);
  std::filesystem::create_directory("out");
  static const char* const kFiles[] = {"speciate_species_properties.csv",
                                       "speciate_gas_profiles.csv",
                                       "speciate_gas_species.csv",
                                       "s2s_mechanism_forImport_SPECIATEv5_4.csv",
                                       "s2s_mechanism_mw.csv",
                                       "s2s_tbl_tox_NBAFM.csv",
                                       "s2s_tbl_tox_MOVES_HAPS.csv",
                                       "s2s_gscnv_append.csv",
                                       "user.csv"};
  bool user = false;
  if (size > 0) {
    fuzz::write_file(kFiles[data[0] % 9],
                     std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    user = (data[0] & 0x80) != 0;
  }
  std::vector<std::string> args{"smokeset", "--data", ".", "--out", "out"};
  if (user) {
    for (const char* a :
         {"--toxics", "user.csv", "--toxics-pollutant", "HAPTOG", "--run-label", "MINE"}) {
      args.emplace_back(a);
    }
  }
  common::CaptureConsole console;
  const int status = smokeset::run_smokeset(args, console);
  if (status != 0 && status != 1) std::abort();
  // A refused run leaves nothing in the output folder.
  if (status != 0 && !std::filesystem::is_empty("out")) std::abort();
  return 0;
}
