// Whole smokeset runs of the PM schemes in-process on a small data folder
// (every profile type, both models, every scheme) with one of its tables
// replaced by arbitrary bytes (the first byte picks the table). Every run
// must end with status 0 (every file written) or 1 (an input refused,
// nothing written): a status 2 would be a fault of the program's own (a line
// SMOKE would reject, a number that is not finite).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "smokeset/smokeset.h"
#include "tests/capture_console.h"

namespace {

// The first input byte modulo the ten entries picks the table, so adding or moving a name changes
// which table a saved input replaces. Byte 23, for example, gives index 3, the mechanism table.
// Each name here is also written by write_base_files, which is what undoes the replacement before
// the next input.
constexpr const char* kFiles[] = {
    "speciate_pm_profiles.csv",    "speciate_pm_species.csv",
    "s2s_export_profiles.csv",     "s2s_mech_pm_ae5_ae6_cr1_cr2_gc.csv",
    "s2s_oxygen_metal_Ratios.csv", "s2s_POA_VolatilityBins.csv",
    "s2s_POA_mapping.csv",         "s2s_camx_fcrs.profile.csv",
    "s2s_tbl_tox_TOM.csv",         "s2s_tbl_tox_RESID_PM.csv"};

// Rewrites all ten tables on each call, since the previous input has overwritten one of them. The
// names are relative and must land in the folder the run reads as its data folder, ".".
void write_base_files() {
  // The ratio column holds a quoted NA, a bare NA and plain numbers, so the reader meets each
  // form.
  fuzz::write_file(
      "speciate_pm_profiles.csv",
      "\"PROFILE_CODE\",\"PROFILE_TYPE\",\"CATEGORY_LEVEL_1_Generation_Mechanism\",\"CATEGORY_"
      "LEVEL_2_Sector_Equipment\",\"ORGANIC_MATTER_to_ORGANIC_CARBON_RATIO\"\n"
      "\"P1\",\"PM\",\"Combustion\",\"Mobile\",\"NA\"\n"
      "\"P2\",\"PM\",\"Geological\",\"Dust\",NA\n"
      "\"P3\",\"PM-AE6\",\"Geological\",\"Dust\",1.4\n"
      "\"P4\",\"PM-AE8\",\"Geological\",\"Dust\",1.2\n"
      "\"P5\",\"PM-CR1\",\"Geological\",\"Dust\",1.25\n");
  // The weights of P5 add up to 100, while those of P1 add up to 72, P2 to 26, and P3 and P4 to 95
  // each. Species 784, 700 and 795 have no row in any mapping table below.
  fuzz::write_file("speciate_pm_species.csv",
                   "\"PROFILE_CODE\",\"SPECIES_ID\",\"WEIGHT_PERCENT\"\n"
                   "\"P1\",626,20\n"
                   "\"P1\",797,30\n"
                   "\"P1\",699,10\n"
                   "\"P1\",784,5\n"
                   "\"P1\",696,2\n"
                   "\"P1\",488,4\n"
                   "\"P1\",2303,1\n"
                   "\"P2\",797,10\n"
                   "\"P2\",700,5\n"
                   "\"P2\",329,8\n"
                   "\"P2\",795,3\n"
                   "\"P3\",626,30\n"
                   "\"P3\",2669,12\n"
                   "\"P3\",797,50\n"
                   "\"P3\",785,3\n"
                   "\"P4\",3249,10\n"
                   "\"P4\",3254,5\n"
                   "\"P4\",797,80\n"
                   "\"P5\",3394,12\n"
                   "\"P5\",797,88\n");
  // P1 alone is listed, with an empty ratio. Its second category, "Mobile; Onroad", is spelled as
  // in the volatility bins table, unlike the plain "Mobile" of the profiles table above.
  fuzz::write_file("s2s_export_profiles.csv",
                   "PROFILE_CODE,PROFILE_TYPE,ORGANIC_MATTER_to_ORGANIC_CARBON_RATIO,CATEGORY_"
                   "LEVEL_1_Generation_Mechanism,CATEGORY_LEVEL_2_Sector_Equipment\n"
                   "P1,PM,,Combustion,Mobile; Onroad\n");
  // Rows with an empty SPECIES_ID name a model species tied to no single compound; CAMX has two of
  // them, FPRM and FCRS. Species 337 occurs in no profile.
  fuzz::write_file("s2s_mech_pm_ae5_ae6_cr1_cr2_gc.csv",
                   "AQM,Mechanism,SPECIES_ID,Species\n"
                   "CMAQ,PM-AE6,626,POC\n"
                   "CMAQ,PM-AE6,797,PEC\n"
                   "CMAQ,PM-AE6,699,PSO4\n"
                   "CMAQ,PM-AE6,2669,PNCOM\n"
                   "CMAQ,PM-AE6,2303,PCA\n"
                   "CMAQ,PM-AE6,337,PCL\n"
                   "CMAQ,PM-AE6,,PMOTHR\n"
                   "CMAQ,PM-GC,626,OC\n"
                   "CMAQ,PM-GC,488,pFe\n"
                   "CMAQ,PM-GC,,PMOTHR\n"
                   "CMAQ,PM-CR1,797,PEC\n"
                   "CMAQ,PM-CR1,3394,ROCN2ALK\n"
                   "CMAQ,PM-CR1,,PMOTHR\n"
                   "CMAQ,PM-CR2,797,PEC\n"
                   "CMAQ,PM-CR2,3394,AROCN2ALK\n"
                   "CMAQ,PM-CR2,,PMOTHR\n"
                   "CAMX,PM-AE6,626,POC\n"
                   "CAMX,PM-AE6,797,PEC\n"
                   "CAMX,PM-AE6,785,NA\n"
                   "CAMX,PM-AE6,2669,PNCOM\n"
                   "CAMX,PM-AE6,,FPRM\n"
                   "CAMX,PM-AE6,,FCRS\n");
  fuzz::write_file("s2s_oxygen_metal_Ratios.csv",
                   "SPECIES_ID,Species,oxy/metal_ratio\n"
                   "488,Fe,0.358\n"
                   "329,Ca,0.399\n"
                   "2303,Ca,0.399\n"
                   "696,Na,0.348\n"
                   "785,Na,0.348\n");
  // The sixteen fractions of each row add up to 1: 3 x 0.08 + 0.37 + 0.39 in the first. The two
  // category pairs are those of P1 in the export table and of P2 to P5 in the profiles table.
  fuzz::write_file(
      "s2s_POA_VolatilityBins.csv",
      "CATEGORY_LEVEL_1_Generation_Mechanism,CATEGORY_LEVEL_2_Sector_Equipment,N2ALK,N1ALK,P0ALK,"
      "P1ALK,P2ALK,N2OXY8,N2OXY4,N2OXY2,N1OXY6,N1OXY3,N1OXY1,P0OXY4,P0OXY2,P1OXY3,P1OXY1,P2OXY2\n"
      "Combustion,Mobile; Onroad,0.08,0.08,0.08,0.37,0.39,0,0,0,0,0,0,0,0,0,0,0\n"
      "Geological,Dust,0.1,0.2,0.2,0.2,0.2,0.1,0,0,0,0,0,0,0,0,0,0\n");
  // P3 has the two species at -999, P4 and P5 those at -2, so both kinds of row are met.
  fuzz::write_file("s2s_POA_mapping.csv",
                   "SPECIES_ID,OM/OC/NCOM,log10Cstar\n"
                   "626,OC,-999\n"
                   "2669,NCOM,-999\n"
                   "3249,OC,-2\n"
                   "3254,NCOM,-2\n"
                   "3394,OM,-2\n");
  fuzz::write_file("s2s_camx_fcrs.profile.csv",
                   "PROFILE_CODE\n"
                   "P2\n");
  // Two species, 2303 and 329, share the name PCA under CMAQ.
  fuzz::write_file("s2s_tbl_tox_TOM.csv",
                   "AQM,SPECIES_ID,Inv.Species\n"
                   "CMAQ,797,PEC\n"
                   "CMAQ,699,PSO4\n"
                   "CMAQ,2303,PCA\n"
                   "CMAQ,329,PCA\n"
                   "CAMX,797,PEC\n"
                   "CAMX,785,NA\n");
  fuzz::write_file("s2s_tbl_tox_RESID_PM.csv",
                   "AQM,SPECIES_ID,Inv.Species\n"
                   "CMAQ,797,PEC\n"
                   "CMAQ,626,POC\n"
                   "CMAQ,2669,PNCOM\n"
                   "CAMX,797,PEC\n"
                   "CAMX,626,POC\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Static, so one folder serves every input of the process; it comes before the first write
  // because all file names below are relative.
  static fuzz::ScratchDir scratch("smokeset_pm_fuzz_");
  write_base_files();
  std::error_code ignored;
  // Output left by an earlier accepted input would otherwise trip the empty-folder check at the
  // end. A missing folder is no error here.
  std::filesystem::remove_all("out", ignored);
  std::filesystem::create_directory("out");
  // An empty input runs the base tables unchanged.
  if (size > 0) {
    // This must follow write_base_files, which would overwrite the replacement. A one-byte input
    // leaves the chosen table empty.
    fuzz::write_file(kFiles[data[0] % std::size(kFiles)],
                     std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  }
  const std::vector<std::string> args{
      "smokeset", "--data", ".", "--mechanism", "PM-AE6,PM-CR1,PM-CR2,PM-GC", "--out", "out"};
  common::CaptureConsole console;
  const int status = smokeset::run_smokeset(args, console);
  // Aborting makes the fuzzer report the input as a failure.
  if (status != 0 && status != 1) std::abort();
  if (status != 0 && !std::filesystem::is_empty("out")) std::abort();
  return 0;
}
