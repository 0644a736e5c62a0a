// The tables of the VOC family, read from one data folder: SPECIATE's gas
// profiles, their species weights and the species properties; EPA's mapping
// of species to model species and the model species' molecular weights; the
// toxics tables and the extra GSCNV rows of a CRITERIA run. Held compactly
// (species by index, weights in one array) so that every mechanism and run
// type reads them from memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "smokeset/family.h"
#include "speciate/csv_file.h"

namespace smokeset::voc {

// The file names in a data folder.
inline constexpr std::string_view kProfilesFile = "speciate_gas_profiles.csv";
inline constexpr std::string_view kSpeciesFile = "speciate_gas_species.csv";
inline constexpr std::string_view kPropertiesFile = "speciate_species_properties.csv";
inline constexpr std::string_view kMappingFile = "s2s_mechanism_forImport_SPECIATEv5_4.csv";
inline constexpr std::string_view kWeightsFile = "s2s_mechanism_mw.csv";
inline constexpr std::string_view kNbafmFile = "s2s_tbl_tox_NBAFM.csv";
inline constexpr std::string_view kMovesFile = "s2s_tbl_tox_MOVES_HAPS.csv";
inline constexpr std::string_view kGscnvAppendFile = "s2s_gscnv_append.csv";

// A species as the profiles and tables name it: its SPECIATE ID and what the
// properties table says of it (known = listed there).
struct Species {
  long id = 0;
  bool known = false;
  bool non_voc = false;
};

// One weight of a profile: the species (index into VocTables::species) and
// its weight percent.
struct Weight {
  std::uint32_t species = 0;
  double percent = 0.0;
};

struct Profile {
  std::string code;
  std::uint32_t begin = 0;  // its weights: weights[begin, end)
  std::uint32_t end = 0;
};

// One model species a species maps to: its index in the mechanism's model
// species and the moles per mole.
struct MappedGroup {
  std::uint32_t model_species = 0;
  double moles = 0.0;
};

struct Mechanism {
  std::string name;
  // Model species in byte order of their names (the order of a profile's
  // lines), with their molecular weights (0: none in the weights table).
  std::vector<std::string> model_species;
  std::vector<double> mw;
  // Per species index: its groups, groups[first[i], first[i + 1]).
  std::vector<std::uint32_t> first;
  std::vector<MappedGroup> groups;
};

// One row of a toxics table for one model.
struct ToxicRow {
  std::uint32_t species = 0;
  std::string inventory_name;
};

// A toxics table: its rows by model, in file order.
struct ToxicsTable {
  std::string file;  // the name shown in headers (no folder)
  std::vector<ToxicRow> cmaq;
  std::vector<ToxicRow> camx;
  const std::vector<ToxicRow>& rows(Aqm aqm) const { return aqm == Aqm::kCmaq ? cmaq : camx; }
};

struct GscnvAppendRow {
  std::string input_pollutant;
  std::string output_pollutant;
  std::string profile;
};

struct VocTables {
  std::string data_dir;
  std::vector<Species> species;
  std::vector<Weight> weights;
  std::vector<Profile> profiles;      // in byte order of their codes
  std::vector<Mechanism> mechanisms;  // in the mapping's order
  ToxicsTable nbafm;
  ToxicsTable moves;
  std::optional<ToxicsTable> user;
  std::vector<GscnvAppendRow> gscnv_append;
};

// Reads every table (and a user's toxics table) or ends the run with the
// file and line of the first fault.
VocTables load_voc_tables(const std::string& data_dir, const std::optional<UserToxics>& user,
                          const speciate::Messages& messages);

// The path of a data file in a folder.
std::string data_path(const std::string& dir, std::string_view file);

}  // namespace smokeset::voc
