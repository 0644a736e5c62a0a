// PM2_5 speciation of one SPECIATE profile into the model species of an
// aerosol scheme (PM-AE6 for CMAQ or CAMx; PM-CR1, PM-CR2, PM-GC for CMAQ),
// as EPA computes its published PM GSPRO files. The steps, in order:
//   A. a PM-ready profile (type PM only): ions zero their elements, particle
//      water, sulfate from sulfur, metal-bound oxygen, organic matter beyond
//      the carbon by sector, rescaling above 101 %;
//   B. normalisation for the run type;
//   C. mapping per profile type, with the primary organic aerosol shared out
//      by volatility where the scheme asks for it;
//   D. element fallbacks for ions the profile lacks;
//   E. the residual species below a total of 1;
//   F. INTEGRATE: the toxics' rows dropped, the rest rescaled to 1;
//   G. CAMx: POA = POC + PNCOM;
//   H. duplicates summed, empty values dropped, byte order.
// Everything here works on tables and profiles in memory; reading them is
// pm_tables' business. Arithmetic is in double precision throughout.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace smokeset::pm {

enum class Model { kCmaq, kCamx };
enum class Scheme { kAe6, kCr1, kCr2, kGc };
enum class RunType { kCriteria, kIntegrateTom, kIntegrateResidPm };
enum class ProfileType { kPm, kPmAe6, kPmAe8, kPmCr1, kUnused };

// Which sectors' organic carbon carries non-carbon organic matter (step A5).
// kBySector is the rule of EPA's files from 2026-02-19 on (0.4 outside the
// mobile and biomass-burning sectors); kMobileAndBiomassOnly is the earlier
// one (nothing outside them), kept to check against the files made with it.
enum class NcomRule { kBySector, kMobileAndBiomassOnly };

// SPECIATE species IDs the method names.
namespace species {
inline constexpr int kOc = 626;
inline constexpr int kEc = 797;
inline constexpr int kSulfate = 699;
inline constexpr int kSulfur = 700;
inline constexpr int kNitrate = 613;
inline constexpr int kAmmonium = 784;
inline constexpr int kNcom = 2669;
inline constexpr int kWater = 2668;
inline constexpr int kMetalOxygen = 2670;
inline constexpr int kCalciumIon = 2303;
inline constexpr int kMagnesiumIon = 2772;
inline constexpr int kPotassiumIon = 2302;
inline constexpr int kSodiumIon = 785;
inline constexpr int kChlorideIon = 337;
inline constexpr int kCalcium = 329;
inline constexpr int kMagnesium = 525;
inline constexpr int kPotassium = 669;
inline constexpr int kSodium = 696;
inline constexpr int kChlorine = 795;
// Species IDs are below this bound (SPECIATE 5.4 has fewer than 4000).
inline constexpr int kIdBound = 100000;
}  // namespace species

// One weight of a profile as SPECIATE gives it, in percent.
struct SpeciesWeight {
  int species = 0;
  double weight = 0;
};

// What the method needs of one profile.
struct Profile {
  std::string code;
  ProfileType type = ProfileType::kUnused;
  std::string level1;  // CATEGORY_LEVEL_1_Generation_Mechanism
  std::string level2;  // CATEGORY_LEVEL_2_Sector_Equipment
  std::optional<double> om_oc_ratio;
  std::vector<SpeciesWeight> weights;
};

// The weights of one profile by species ID: a lookup is an index, and the
// species keep the order in which they were first set.
class SpeciesWeights {
 public:
  double get(int id) const;
  bool has(int id) const;
  void set(int id, double value);
  void clear();
  // Species set so far (some may be 0 again), in the order first set.
  const std::vector<int>& ids() const { return ids_; }
  double sum() const;
  void scale(double factor);

 private:
  std::vector<double> value_;
  std::vector<std::uint8_t> present_;
  std::vector<int> ids_;
};

// The oxygen bound to a metal per unit of its mass (s2s_oxygen_metal_Ratios).
struct OxygenRatio {
  int species = 0;
  std::string element;
  double ratio = 0;
};

// One row of the scheme's mapping; species 0 is the residual species.
struct MappingRow {
  int species = 0;
  std::string model_species;
};

enum class PoaClass { kOc, kNcom, kOm };

// One species of primary organic aerosol (s2s_POA_mapping).
struct PoaSpecies {
  PoaClass kind = PoaClass::kOc;
  std::optional<int> log10_cstar;  // none for OC and NCOM as such
};

// The volatility table's columns: 16 fractions of primary organic aerosol
// by log10 C* and kind, in the table's order.
inline constexpr std::array<std::string_view, 16> kVolatilityColumns = {
    "N2ALK",  "N1ALK",  "P0ALK",  "P1ALK",  "P2ALK",  "N2OXY8", "N2OXY4", "N2OXY2",
    "N1OXY6", "N1OXY3", "N1OXY1", "P0OXY4", "P0OXY2", "P1OXY3", "P1OXY1", "P2OXY2"};
using VolatilityRow = std::array<double, kVolatilityColumns.size()>;

// Everything one run (scheme, model, run type) uses besides the profiles.
struct RunTables {
  Scheme scheme = Scheme::kAe6;
  Model model = Model::kCmaq;
  RunType run = RunType::kCriteria;
  NcomRule ncom_rule = NcomRule::kBySector;
  std::vector<OxygenRatio> oxygen_ratios;
  std::vector<MappingRow> mapping;  // this model's rows of this scheme
  std::unordered_map<int, PoaSpecies> poa;
  // Keyed by level 1, a unit separator, level 2; the first row of a pair.
  std::unordered_map<std::string, VolatilityRow> volatility;
  std::unordered_set<std::string> fcrs_profiles;  // CAMx residual FCRS
  std::unordered_set<int> toxics;                 // this model's rows, INTEGRATE

  // Filled by index_tables from the tables above.
  std::unordered_set<int> pm_ready;  // the species of a PM-ready profile
  std::vector<int> oxygen_partner;   // per ratio row: the other row of its element, or -1
};

// Fills the lookups that the tables imply; called once they are complete.
void index_tables(RunTables& tables);

std::string volatility_key(std::string_view level1, std::string_view level2);

// One model species of a profile's speciation.
struct ModelSpeciesValue {
  std::string name;
  double fraction = 0;
  int species = 0;  // the SPECIATE species it was mapped from; 0 if derived
  bool operator==(const ModelSpeciesValue& other) const {
    return name == other.name && fraction == other.fraction;
  }
};
using ModelSpeciesValues = std::vector<ModelSpeciesValue>;

// Raised for a profile the method cannot speciate: its sector has no row in
// the volatility table, a PM-CR1 profile has no OM/OC ratio, or its weights
// and the tables give a figure beyond the range of numbers. The message
// names the profile and what it lacks.
struct ProfileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// ---- A. The PM-ready profile (type PM) ----------------------------------

// A1: where an ion is present its element is set to 0 (Ca, Mg, K, Na, Cl).
void zero_elements_of_present_ions(SpeciesWeights& w);
// A2: particle water, 0.24 of sulfate and ammonium in combustion and
// miscellaneous sources, else none; replaces any water in the data.
void particle_water(SpeciesWeights& w, std::string_view level1);
// A3: sulfate from sulfur (3 x S) where no sulfate is given; S then goes.
void sulfate_from_sulfur(SpeciesWeights& w);
// A4: oxygen bound to metals, less the oxygen of sulfate that ammonium
// does not neutralise.
void metal_bound_oxygen(SpeciesWeights& w, const RunTables& tables);
// A5: organic matter beyond the carbon, a share of OC by sector.
double ncom_per_oc(std::string_view level2, NcomRule rule);
void organic_matter_by_sector(SpeciesWeights& w, std::string_view level2, NcomRule rule);
// A6: the positive weights kept; rescaled to 100 % only above 101 %.
void rescale_above_101_percent(SpeciesWeights& w);
// The profile's PM-ready species (the first weight of each), then A1-A6.
void make_pm_ready(SpeciesWeights& w, const Profile& profile, const RunTables& tables);

// ---- B. Normalisation ------------------------------------------------------

// CRITERIA: percent to fraction; INTEGRATE: the toxics dropped, the rest
// divided by its sum.
void normalise_for_run(SpeciesWeights& w, const RunTables& tables);

// ---- C. Mapping ------------------------------------------------------------

// Sums of a profile's primary organic aerosol (species with weight > 0).
struct PoaSums {
  double total = 0;
  double oc_class = 0;
  double ncom_class = 0;
  std::unordered_map<int, double> by_cstar;  // log10 C* -> sum
};
PoaSums poa_sums(const SpeciesWeights& w, const RunTables& tables);

// Sets the first value of that name, or adds one.
void assign(ModelSpeciesValues& values, std::string_view name, double fraction);

// The mapping's rows with the profile's weights, then the organic species
// as the scheme shares them out for the profile's type.
ModelSpeciesValues map_to_model_species(const SpeciesWeights& w, const Profile& profile,
                                        const RunTables& tables);
void apportion_organic_aerosol(ModelSpeciesValues& values, const SpeciesWeights& w,
                               const Profile& profile, const RunTables& tables);

// ---- D-H -------------------------------------------------------------------

// D: an element stands in for its ion where the ion maps to nothing: Cl for
// PCL; in CMAQ also Ca, Mg, K, Na; in CAMx only Na.
void ion_fallbacks(ModelSpeciesValues& values, const SpeciesWeights& w, const RunTables& tables);
// E: the residual species takes what a total below 1 leaves (not for TOM).
void residual_species(ModelSpeciesValues& values, const Profile& profile, const RunTables& tables);
// F: INTEGRATE: the rows of toxics dropped, the rest rescaled to 1.
void integrate_without_toxics(ModelSpeciesValues& values, const RunTables& tables);
// G: CAMx carries POA = POC + PNCOM and no PNCOM.
void camx_primary_organic_aerosol(ModelSpeciesValues& values, const RunTables& tables);
// H: duplicates summed, values <= 0 dropped, names in byte order.
ModelSpeciesValues finish_profile(const ModelSpeciesValues& values);

// ---- The whole profile -----------------------------------------------------

// Whether the run writes this profile at all (its type).
bool is_speciated_type(ProfileType type);

// Steps A-H on one profile; empty when nothing is left. `work` is scratch
// space reused from profile to profile. Throws ProfileError.
ModelSpeciesValues speciate_profile(const Profile& profile, const RunTables& tables,
                                    SpeciesWeights& work);

}  // namespace smokeset::pm
