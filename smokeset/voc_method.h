// EPA's method for VOC profiles, in double precision: which profiles are
// used, how a profile's species weights become model species mass fractions,
// what INTEGRATE and NOINTEGRATE remove, the NMOG share and the GSCNV
// factors. This is smokeset's species-to-model-species arithmetic; Quorvel's
// (single precision, compound classes and mixtures) is assign/'s.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "smokeset/voc_tables.h"

namespace smokeset::voc {

// Methane: the species left out of the NMOG share.
inline constexpr long kMethaneId = 529;

// A profile is used when its weight percents (all of them, zeros and
// negatives included) sum to 100 +- 5.
bool profile_selected(const VocTables& t, const Profile& p);

// What one run type removes and how it renormalises.
struct RunRule {
  std::string name;                     // as in the file names
  std::string pollutant;                // GSPRO pollutant: TOG, NONHAPTOG, ...
  const ToxicsTable* toxics = nullptr;  // species removed (none for CRITERIA)
  bool renormalise = true;              // the rest renormalised to 1 (not NOINTEGRATE)
  bool integrate = false;               // #NHAP lines; GSCNV from NONHAP...VOC
  bool gscnv_append = false;            // the extra GSCNV rows (CRITERIA)
  std::string gscnv_input;              // VOC, NONHAPVOC, ...
  std::string gscnv_output;             // TOG, NONHAPTOG, ...
};

// A mechanism's rules beyond the mapping: CB6R3_AE7_TRACER writes no NMOG
// line and leaves out the model species NONBAF.
struct MechanismRule {
  bool nmog = true;
  std::int64_t left_out = -1;  // model species index, or -1
};
MechanismRule mechanism_rule(const Mechanism& m);

// One profile under one mechanism and run: mass fraction per model species
// (in the mechanism's order, only those some species maps to), the NMOG
// share, and whether removal left nothing.
struct ProfileResult {
  std::vector<std::pair<std::uint32_t, double>> lines;
  double nmog = 0.0;
  bool empty = false;
};

// Computes profiles one at a time with buffers kept between them.
class ProfileMapper {
 public:
  ProfileMapper(const VocTables& t, const Mechanism& m, const std::vector<std::uint8_t>& removed,
                bool renormalise);
  const ProfileResult& map(const Profile& p);

 private:
  const VocTables& t_;
  const Mechanism& m_;
  const std::vector<std::uint8_t>& removed_;
  bool renormalise_;
  MechanismRule rule_;
  std::vector<double> factors_;  // per group: moles x MW / MW_eff of its species
  std::vector<double> mass_;
  std::vector<std::uint8_t> touched_;
  std::vector<std::uint32_t> order_;
  ProfileResult result_;
  std::uint32_t methane_ = UINT32_MAX;
};

// Species removed by a run for one model: a flag per species index.
std::vector<std::uint8_t> removed_species(const VocTables& t, const ToxicsTable* toxics, Aqm aqm);

// Whether removing the species flagged leaves a profile no weight above 0.
bool left_empty(const VocTables& t, const Profile& p, const std::vector<std::uint8_t>& removed);

// The profile's GSCNV factor: 100 / (weight of its VOC species) for
// CRITERIA and NOINTEGRATE; (weight kept) / (VOC weight kept) for an
// INTEGRATE run; 0 when the divisor is 0. Positive weights only.
double gscnv_factor(const VocTables& t, const Profile& p, const RunRule& rule,
                    const std::vector<std::uint8_t>& removed);

}  // namespace smokeset::voc
