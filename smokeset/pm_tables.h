// The PM tables of a data folder (data/speciate_pm as shipped): read once,
// then shaped into the RunTables of each (scheme, model, run type); the
// profiles with their weights are held in memory, so that every run reads
// them from there.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "smokeset/pm_speciation.h"
#include "speciate/csv_file.h"

namespace smokeset::pm {

// The file names of a PM data folder.
namespace files {
inline constexpr std::string_view kProfiles = "speciate_pm_profiles.csv";
inline constexpr std::string_view kSpecies = "speciate_pm_species.csv";
inline constexpr std::string_view kProfiles54 = "s2s_export_profiles.csv";
inline constexpr std::string_view kMapping = "s2s_mech_pm_ae5_ae6_cr1_cr2_gc.csv";
inline constexpr std::string_view kOxygenRatios = "s2s_oxygen_metal_Ratios.csv";
inline constexpr std::string_view kVolatility = "s2s_POA_VolatilityBins.csv";
inline constexpr std::string_view kPoaMapping = "s2s_POA_mapping.csv";
inline constexpr std::string_view kCamxFcrs = "s2s_camx_fcrs.profile.csv";
inline constexpr std::string_view kToxicsTom = "s2s_tbl_tox_TOM.csv";
inline constexpr std::string_view kToxicsResidPm = "s2s_tbl_tox_RESID_PM.csv";
}  // namespace files

std::string_view scheme_name(Scheme scheme);   // "PM-AE6"
std::string_view model_name(Model model);      // "CMAQ"
std::string_view run_type_name(RunType run);   // "INTEGRATE_TOM"
std::string_view pollutant_name(RunType run);  // "PM2_5", "TOM", "RESID_PM"
// The toxics table of an INTEGRATE run, empty for CRITERIA.
std::string_view toxics_file(RunType run);

// One row of a toxics table.
struct ToxicsRow {
  Model model = Model::kCmaq;
  int species = 0;
  std::string model_species;
};

// What a profile table says of a profile.
struct ProfileInfo {
  ProfileType type = ProfileType::kUnused;
  std::string level1;
  std::string level2;
  std::optional<double> om_oc_ratio;
};

// Every table but the species weights, read from a data folder.
struct PmData {
  std::string dir;
  std::vector<OxygenRatio> oxygen_ratios;
  struct Mapping {
    Model model;
    Scheme scheme;
    MappingRow row;
  };
  std::vector<Mapping> mapping;
  std::unordered_map<int, PoaSpecies> poa;
  std::unordered_map<std::string, VolatilityRow> volatility;
  std::unordered_set<std::string> fcrs_profiles;
  std::vector<ToxicsRow> toxics_tom;
  std::vector<ToxicsRow> toxics_resid_pm;
  // SPECIATE 5.4's profile table (what EPA's runs used) and the profile
  // table that goes with the weights: the first gives a profile's type,
  // sectors and ratio, the second where the first lacks the profile, and the
  // order of the profiles.
  std::unordered_map<std::string, ProfileInfo> profiles54;
  std::vector<std::string> profile_order;
  std::unordered_map<std::string, ProfileInfo> profiles;
};

// Reads the tables; a missing or malformed one ends the run with status 1
// after a message naming the file and line.
PmData load_pm_data(const std::string& dir, const speciate::Messages& messages);

// The profiles of the profile table, in its order, each with its weights
// from the species table (the first row of a profile and species counts;
// rows of profiles the profile table lacks are passed over). Profiles of
// types the method does not use are left out.
std::vector<Profile> load_profiles(const PmData& data, const speciate::Messages& messages);

// The tables of one run.
RunTables run_tables(const PmData& data, Scheme scheme, Model model, RunType run,
                     NcomRule ncom_rule = NcomRule::kBySector);
const std::vector<ToxicsRow>& toxics_rows(const PmData& data, RunType run);

}  // namespace smokeset::pm
