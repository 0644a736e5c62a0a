/*
 * Turns the percent weights of one profile into a sorted list of named model species fractions.
 * speciate_profile drives it: the weights go into a SpeciesWeights scratch object that the early
 * steps edit in place, map_to_model_species turns them into a list of values, and the later steps
 * edit that list while ion_fallbacks still looks back at the weights. The steps depend on their
 * order, since several read what an earlier one wrote or zeroed. The run's tables are read but not
 * changed here, except by index_tables, which must run first because the PM-ready steps use its
 * lookups. A profile that cannot be worked out ends in a ProfileError.
 */
#include "smokeset/pm_speciation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace smokeset::pm {
namespace {

// Mass ratios of the method: sulfate to sulfur, the sulfate that ammonium
// neutralises (half a 96 g/mol sulfate per 18 g/mol ammonium) and the oxygen
// of that sulfate.
constexpr double kSulfatePerSulfur = 3.0;
// About 2.667, so 3 % ammonium neutralises 8 % sulfate.
constexpr double kSulfatePerAmmonium = 0.5 * 96.0 / 18.0;
constexpr double kOxygenPerSulfate = 16.0 / 96.0;
constexpr double kWaterPerSulfateAndAmmonium = 0.24;
constexpr double kRescaleAbovePercent = 101.0;
// A total this close to 1 is 1 but for the rounding of its sum: no residual
// of 1e-16 is written.
constexpr double kTotalRoundingNoise = 1e-12;

struct IonAndElement {
  int ion;
  int element;
};
constexpr std::array<IonAndElement, 5> kIonsAndElements = {{
    {species::kCalciumIon, species::kCalcium},
    {species::kMagnesiumIon, species::kMagnesium},
    {species::kPotassiumIon, species::kPotassium},
    {species::kSodiumIon, species::kSodium},
    {species::kChlorideIon, species::kChlorine},
}};

// The name is stored per model because it can differ for the same pair: sodium becomes PNA in the
// CMAQ list and NA in the CAMx list.
struct Fallback {
  int ion;
  int element;
  std::string_view model_species;
};
constexpr std::array<Fallback, 5> kCmaqFallbacks = {{
    {species::kChlorideIon, species::kChlorine, "PCL"},
    {species::kCalciumIon, species::kCalcium, "PCA"},
    {species::kMagnesiumIon, species::kMagnesium, "PMG"},
    {species::kPotassiumIon, species::kPotassium, "PK"},
    {species::kSodiumIon, species::kSodium, "PNA"},
}};
constexpr std::array<Fallback, 2> kCamxFallbacks = {{
    {species::kChlorideIon, species::kChlorine, "PCL"},
    {species::kSodiumIon, species::kSodium, "NA"},
}};

// These species are kept whatever the tables hold. Of the elements paired with ions, chlorine is
// added by index_tables, while calcium, magnesium, potassium and sodium get in only through a row
// of the oxygen ratios.
constexpr std::array<int, 14> kPmReadyFixed = {
    species::kOc,          species::kEc,         species::kSulfate,      species::kSulfur,
    species::kNitrate,     species::kAmmonium,   species::kNcom,         species::kWater,
    species::kMetalOxygen, species::kCalciumIon, species::kMagnesiumIon, species::kPotassiumIon,
    species::kSodiumIon,   species::kChlorideIon};

// The word must already be in lower case, as only the text is folded. The cast to unsigned char is
// needed because std::tolower is undefined for negative char values.
bool contains_ignoring_case(std::string_view text, std::string_view lower_word) {
  if (lower_word.size() > text.size()) return false;
  for (std::size_t at = 0; at + lower_word.size() <= text.size(); ++at) {
    std::size_t i = 0;
    while (i < lower_word.size() &&
           std::tolower(static_cast<unsigned char>(text[at + i])) == lower_word[i]) {
      ++i;
    }
    if (i == lower_word.size()) return true;
  }
  return false;
}

double sum_of(const ModelSpeciesValues& values) {
  double total = 0;
  for (const ModelSpeciesValue& v : values) total += v.fraction;
  return total;
}

// The reference points into the tables, so it must not outlive them or a change to the map.
const VolatilityRow& volatility_row(const Profile& profile, const RunTables& tables) {
  const auto found = tables.volatility.find(volatility_key(profile.level1, profile.level2));
  if (found == tables.volatility.end()) {
    throw ProfileError("profile " + profile.code + ": no volatility bins for the sector \"" +
                       profile.level1 + "\", \"" + profile.level2 + "\"");
  }
  return found->second;
}

double om_oc_ratio(const Profile& profile) {
  // Written as a negated comparison so that NaN is refused along with zero and negative ratios;
  // the result is later used as a divisor.
  if (!profile.om_oc_ratio || !(*profile.om_oc_ratio > 0)) {
    throw ProfileError("profile " + profile.code + ": no OM/OC ratio");
  }
  return *profile.om_oc_ratio;
}

// The volatility bin of a column ("N2" of "N2OXY8").
std::string_view column_bin(std::string_view column) {
  return column.substr(0, 2);
}
std::string_view column_kind(std::string_view column) {
  return column.substr(2);
}

}  // namespace

// ---- SpeciesWeights ----------------------------------------------------------

double SpeciesWeights::get(int id) const {
  // An unset species reads as 0, so get cannot tell it from one set to 0; has can.
  if (id < 0 || static_cast<std::size_t>(id) >= value_.size()) return 0;
  return value_[static_cast<std::size_t>(id)];
}

bool SpeciesWeights::has(int id) const {
  return id >= 0 && static_cast<std::size_t>(id) < present_.size() &&
         present_[static_cast<std::size_t>(id)] != 0;
}

void SpeciesWeights::set(int id, double value) {
  // An ID out of range is ignored without an error. The bound also limits memory, since the arrays
  // grow to the largest ID set.
  if (id < 0 || id >= species::kIdBound) return;
  const auto at = static_cast<std::size_t>(id);
  if (at >= value_.size()) {
    value_.resize(at + 1, 0.0);
    present_.resize(at + 1, 0);
  }
  // An ID enters ids_ once, and setting it to 0 leaves it there. Loops over ids() may therefore
  // call set on the IDs they visit without growing the vector they iterate over.
  if (!present_[at]) {
    present_[at] = 1;
    ids_.push_back(id);
  }
  value_[at] = value;
}

void SpeciesWeights::clear() {
  // Only the slots in use are reset and the arrays keep their size, so reusing the object costs by
  // the species of the last profile, not by the largest ID.
  for (const int id : ids_) {
    value_[static_cast<std::size_t>(id)] = 0;
    present_[static_cast<std::size_t>(id)] = 0;
  }
  ids_.clear();
}

double SpeciesWeights::sum() const {
  double total = 0;
  for (const int id : ids_) total += value_[static_cast<std::size_t>(id)];
  return total;
}

void SpeciesWeights::scale(double factor) {
  for (const int id : ids_) value_[static_cast<std::size_t>(id)] *= factor;
}

// ---- Tables ------------------------------------------------------------------

std::string volatility_key(std::string_view level1, std::string_view level2) {
  std::string key(level1);
  // The separator keeps pairs apart that would otherwise join to the same text, such as "ab", "c"
  // and "a", "bc".
  key += '\x1f';
  key += level2;
  return key;
}

void index_tables(RunTables& tables) {
  tables.pm_ready.clear();
  tables.pm_ready.insert(kPmReadyFixed.begin(), kPmReadyFixed.end());
  tables.pm_ready.insert(species::kChlorine);
  std::unordered_map<std::string, int> first_row_of_element;
  // Must have one entry per ratio row, because metal_bound_oxygen indexes both vectors with the
  // same position. Call index_tables again after any change to the ratios.
  tables.oxygen_partner.assign(tables.oxygen_ratios.size(), -1);
  for (std::size_t i = 0; i < tables.oxygen_ratios.size(); ++i) {
    const OxygenRatio& row = tables.oxygen_ratios[i];
    tables.pm_ready.insert(row.species);
    const auto [first, added] = first_row_of_element.emplace(row.element, static_cast<int>(i));
    // The second row of an element links both ways: if rows 2 and 7 share one, entry 7 becomes 2
    // and entry 2 becomes 7.
    if (!added) {
      tables.oxygen_partner[i] = first->second;
      tables.oxygen_partner[static_cast<std::size_t>(first->second)] = static_cast<int>(i);
    }
  }
}

// ---- A -----------------------------------------------------------------------

void zero_elements_of_present_ions(SpeciesWeights& w) {
  for (const IonAndElement& pair : kIonsAndElements) {
    // Without this the same metal or chlorine would count twice in the total, once as ion and once
    // as element. An ion weight of 0 leaves the element alone.
    if (w.get(pair.ion) > 0 && w.get(pair.element) != 0) w.set(pair.element, 0);
  }
}

void particle_water(SpeciesWeights& w, std::string_view level1) {
  const bool wet = level1 == "Combustion" || level1 == "Miscellaneous";
  // With 10 % sulfate and 5 % ammonium this gives 3.6 % water. make_pm_ready calls it before
  // sulfate_from_sulfur, so sulfate derived from sulfur adds no water; swapping the two would
  // change results.
  const double water =
      wet ? kWaterPerSulfateAndAmmonium * (w.get(species::kSulfate) + w.get(species::kAmmonium))
          : 0.0;
  w.set(species::kWater, water);
}

void sulfate_from_sulfur(SpeciesWeights& w) {
  const double sulfur = w.get(species::kSulfur);
  // Sulfur of 2 % becomes 6 % sulfate. Where sulfate is already given, the sulfur is dropped
  // without adding to it.
  if (w.get(species::kSulfate) == 0 && sulfur > 0) {
    w.set(species::kSulfate, kSulfatePerSulfur * sulfur);
  }
  if (sulfur != 0) w.set(species::kSulfur, 0);
}

void metal_bound_oxygen(SpeciesWeights& w, const RunTables& tables) {
  double oxygen = 0;
  for (std::size_t i = 0; i < tables.oxygen_ratios.size(); ++i) {
    const OxygenRatio& row = tables.oxygen_ratios[i];
    const double weight = w.get(row.species);
    if (weight == 0) continue;
    // A metal listed with its ion adds oxygen only where both are present.
    const int partner = tables.oxygen_partner[i];
    if (partner >= 0 &&
        w.get(tables.oxygen_ratios[static_cast<std::size_t>(partner)].species) == 0) {
      continue;
    }
    oxygen += row.ratio * weight;
  }
  // With 10 % sulfate and 3 % ammonium, 8 % is neutralised and 2 % is left, which takes 2/6 =
  // 0.333 % off the oxygen. It needs the final sulfate, hence its place after sulfate_from_sulfur.
  // The result is held at 0 when the sulfate takes more oxygen than the metals bring.
  const double unneutralised =
      w.get(species::kSulfate) - kSulfatePerAmmonium * w.get(species::kAmmonium);
  if (unneutralised > 0) oxygen -= unneutralised * kOxygenPerSulfate;
  w.set(species::kMetalOxygen, std::max(oxygen, 0.0));
}

double ncom_per_oc(std::string_view level2, NcomRule rule) {
  // The order decides for a sector that holds both words: mobile wins. In other sectors 20 % OC
  // gives 8 % under kBySector and nothing under the earlier rule.
  if (contains_ignoring_case(level2, "mobile")) return 0.25;
  if (contains_ignoring_case(level2, "biomass burning")) return 0.7;
  return rule == NcomRule::kBySector ? 0.4 : 0.0;
}

void organic_matter_by_sector(SpeciesWeights& w, std::string_view level2, NcomRule rule) {
  // Replaces any such weight the profile brought itself.
  w.set(species::kNcom, ncom_per_oc(level2, rule) * w.get(species::kOc));
}

void rescale_above_101_percent(SpeciesWeights& w) {
  double total = 0;
  for (const int id : w.ids()) {
    const double weight = w.get(id);
    if (weight > 0) {
      total += weight;
    } else if (weight != 0) {
      // Negative weights end here, and so does NaN, which fails the comparison above yet differs
      // from 0.
      w.set(id, 0);
    }
  }
  // A total of 125 scales by 0.8, while 100.6 is left as it is and stays slightly above 1 as a
  // fraction.
  if (total > kRescaleAbovePercent) w.scale(100.0 / total);
}

void make_pm_ready(SpeciesWeights& w, const Profile& profile, const RunTables& tables) {
  w.clear();
  for (const SpeciesWeight& sw : profile.weights) {
    // Tests has rather than a nonzero weight, so a first weight of 0 still blocks a later
    // duplicate.
    if (tables.pm_ready.contains(sw.species) && !w.has(sw.species)) w.set(sw.species, sw.weight);
  }
  zero_elements_of_present_ions(w);
  particle_water(w, profile.level1);
  sulfate_from_sulfur(w);
  metal_bound_oxygen(w, tables);
  organic_matter_by_sector(w, profile.level2, tables.ncom_rule);
  rescale_above_101_percent(w);
}

// ---- B -----------------------------------------------------------------------

void normalise_for_run(SpeciesWeights& w, const RunTables& tables) {
  if (tables.run == RunType::kCriteria) {
    // No division by the sum: a profile that adds up to 93 % stays at 0.93, which leaves room for
    // the residual species.
    w.scale(0.01);
    return;
  }
  for (const int id : w.ids()) {
    if (tables.toxics.contains(id)) w.set(id, 0);
  }
  const double rest = w.sum();
  // With 100 % of which 20 are toxics, the rest is 80 and a weight of 40 becomes 0.5. If nothing
  // positive is left the weights stay as they are, which avoids a division by zero.
  if (rest > 0) w.scale(1.0 / rest);
}

// ---- C -----------------------------------------------------------------------

PoaSums poa_sums(const SpeciesWeights& w, const RunTables& tables) {
  PoaSums sums;
  for (const int id : w.ids()) {
    const double weight = w.get(id);
    if (!(weight > 0)) continue;
    const auto found = tables.poa.find(id);
    if (found == tables.poa.end()) continue;
    const PoaSpecies& poa = found->second;
    sums.total += weight;
    if (poa.kind == PoaClass::kOc) sums.oc_class += weight;
    if (poa.kind == PoaClass::kNcom) sums.ncom_class += weight;
    // A species without a C* counts in the total and perhaps in a class sum but in no bin, so the
    // bins may add up to less than the total.
    if (poa.log10_cstar) sums.by_cstar[*poa.log10_cstar] += weight;
  }
  return sums;
}

void assign(ModelSpeciesValues& values, std::string_view name, double fraction) {
  for (ModelSpeciesValue& v : values) {
    if (v.name == name) {
      v.fraction = fraction;
      // Marks the value as derived, so integrate_without_toxics will not drop it for the species
      // it was first mapped from. Later values of the same name are untouched and get summed in
      // finish_profile.
      v.species = 0;
      return;
    }
  }
  values.push_back({std::string(name), fraction, 0});
}

ModelSpeciesValues map_to_model_species(const SpeciesWeights& w, const Profile& profile,
                                        const RunTables& tables) {
  ModelSpeciesValues values;
  values.reserve(tables.mapping.size() + 8);
  for (const MappingRow& row : tables.mapping) {
    // Rows of weight 0 are kept, so that assign can fill them in place. Rows of species 0 wait for
    // residual_species.
    if (row.species != 0) values.push_back({row.model_species, w.get(row.species), row.species});
  }
  apportion_organic_aerosol(values, w, profile, tables);
  return values;
}

namespace {

// POC and PNCOM (OC and PNCOM in GEOS-Chem) of an AE6 or GEOS-Chem run.
void carbon_and_ncom(ModelSpeciesValues& values, const PoaSums& sums, const Profile& profile,
                     std::string_view oc_name, bool ae8_from_classes) {
  if (profile.type == ProfileType::kPmCr1) {
    // The two shares add up to the total again: 0.28 at a ratio of 1.4 splits into 0.2 and 0.08.
    // When neither branch applies, the mapped values stand.
    const double r = om_oc_ratio(profile);
    assign(values, oc_name, sums.total / r);
    assign(values, "PNCOM", sums.total * (1 - 1 / r));
  } else if (ae8_from_classes) {
    assign(values, oc_name, sums.oc_class);
    assign(values, "PNCOM", sums.ncom_class);
  }
}

double sum_at(const std::unordered_map<int, double>& by_cstar, int cstar) {
  const auto found = by_cstar.find(cstar);
  return found == by_cstar.end() ? 0.0 : found->second;
}

int bin_cstar(std::string_view bin) {
  // Reads "N2" as -2 and "P1" as 1, the keys used in by_cstar.
  const int magnitude = bin[1] - '0';
  return bin[0] == 'N' ? -magnitude : magnitude;
}

}  // namespace

void apportion_organic_aerosol(ModelSpeciesValues& values, const SpeciesWeights& w,
                               const Profile& profile, const RunTables& tables) {
  // Looked up before the scheme is known to need it, so a sector without a row throws under kAe6
  // and kGc too.
  const VolatilityRow& row = volatility_row(profile, tables);
  const PoaSums sums = poa_sums(w, tables);
  // These types are spread over the bins by their sector's row; kPmAe8 uses the sums by C* of its
  // own species instead.
  const bool unspeciated = profile.type == ProfileType::kPm || profile.type == ProfileType::kPmAe6;
  switch (tables.scheme) {
    case Scheme::kAe6:
      carbon_and_ncom(values, sums, profile, "POC", profile.type == ProfileType::kPmAe8);
      return;
    case Scheme::kGc:
      carbon_and_ncom(values, sums, profile, "OC", profile.type != ProfileType::kPmCr1);
      return;
    case Scheme::kCr1: {
      if (profile.type == ProfileType::kPmCr1) return;
      constexpr std::array<std::string_view, 5> kBins = {"N2", "N1", "P0", "P1", "P2"};
      for (const std::string_view bin : kBins) {
        double share = 0;
        if (unspeciated) {
          for (std::size_t c = 0; c < kVolatilityColumns.size(); ++c) {
            // All columns of the bin go into one species: N2ALK, N2OXY8, N2OXY4 and N2OXY2
            // together make the share of ROCN2ALK.
            if (column_bin(kVolatilityColumns[c]) == bin) share += row[c];
          }
          share *= sums.total;
        } else {
          share = sum_at(sums.by_cstar, bin_cstar(bin));
        }
        assign(values, "ROC" + std::string(bin) + "ALK", share);
      }
      return;
    }
    case Scheme::kCr2: {
      if (profile.type == ProfileType::kPmCr1) return;
      for (std::size_t c = 0; c < kVolatilityColumns.size(); ++c) {
        const std::string_view column = kVolatilityColumns[c];
        double share = 0;
        if (unspeciated) {
          share = sums.total * row[c];
        } else {
          // The profile gives the mass of the bin and the row only its split. A P2 sum of 0.2 with
          // row values 0.03 for P2ALK and 0.01 for P2OXY2 gives 0.15 and 0.05.
          double bin_total = 0;
          for (std::size_t o = 0; o < kVolatilityColumns.size(); ++o) {
            if (column_bin(kVolatilityColumns[o]) == column_bin(column)) bin_total += row[o];
          }
          if (bin_total > 0) {
            share = sum_at(sums.by_cstar, bin_cstar(column_bin(column))) * row[c] / bin_total;
          }
        }
        assign(values, "AROC" + std::string(column_bin(column)) + std::string(column_kind(column)),
               share);
      }
      return;
    }
  }
}

// ---- D-H ---------------------------------------------------------------------

void ion_fallbacks(ModelSpeciesValues& values, const SpeciesWeights& w, const RunTables& tables) {
  const auto apply = [&](const auto& fallbacks) {
    for (const Fallback& f : fallbacks) {
      const double element = w.get(f.element);
      if (w.get(f.ion) == 0 && element > 0) {
        assign(values, f.model_species, element);
        // assign has just cleared the species, so the element is put back as the source for
        // integrate_without_toxics to test.
        for (ModelSpeciesValue& v : values) {
          if (v.name == f.model_species) v.species = f.element;
        }
      }
    }
  };
  if (tables.model == Model::kCmaq) {
    apply(kCmaqFallbacks);
  } else {
    apply(kCamxFallbacks);
  }
}

void residual_species(ModelSpeciesValues& values, const Profile& profile, const RunTables& tables) {
  if (tables.run == RunType::kIntegrateTom) return;
  const double total = sum_of(values);
  // Negated so that a total of NaN also returns here and gets no residual.
  if (!(total < 1 - kTotalRoundingNoise)) return;
  std::string_view name;
  for (const MappingRow& row : tables.mapping) {
    if (row.species != 0) continue;
    if (tables.model == Model::kCamx) {
      const bool fcrs = tables.fcrs_profiles.contains(profile.code);
      // For CAMx a listed profile takes the FCRS row and any other the first residual row of
      // another name. CMAQ takes the first residual row.
      if ((row.model_species == "FCRS") != fcrs) continue;
    }
    name = row.model_species;
    break;
  }
  if (!name.empty()) values.push_back({std::string(name), 1 - total, 0});
}

void integrate_without_toxics(ModelSpeciesValues& values, const RunTables& tables) {
  if (tables.run == RunType::kCriteria) return;
  std::erase_if(values, [&](const ModelSpeciesValue& v) {
    return v.species != 0 && tables.toxics.contains(v.species);
  });
  const double total = sum_of(values);
  if (total > 0) {
    // In a TOM run, which has no residual, a mapped total of 0.8 turns 0.2 into 0.25. After a
    // residual was added the total is already about 1.
    for (ModelSpeciesValue& v : values) v.fraction /= total;
  }
}

void camx_primary_organic_aerosol(ModelSpeciesValues& values, const RunTables& tables) {
  if (tables.model != Model::kCamx) return;
  double poa = 0;
  for (const ModelSpeciesValue& v : values) {
    // POC stays in the list and its mass is repeated in POA: 0.2 and 0.08 give POA 0.28 beside POC
    // 0.2. This must therefore follow the residual and the rescaling, whose totals would count
    // that mass twice.
    if (v.name == "POC" || v.name == "PNCOM") poa += v.fraction;
  }
  std::erase_if(values, [](const ModelSpeciesValue& v) { return v.name == "PNCOM"; });
  values.push_back({"POA", poa, 0});
}

ModelSpeciesValues finish_profile(const ModelSpeciesValues& values) {
  // Exact zeros (most of a mapping's rows) add nothing to a sum: they are
  // left out before the sort. A value that is not a number stays, for the
  // caller to find.
  std::vector<const ModelSpeciesValue*> kept;
  kept.reserve(values.size());
  for (const ModelSpeciesValue& v : values) {
    if (v.fraction != 0) kept.push_back(&v);
  }
  // A stable sort keeps equal names in list order, so their rounding when summed does not depend
  // on the sort.
  std::stable_sort(
      kept.begin(), kept.end(),
      [](const ModelSpeciesValue* a, const ModelSpeciesValue* b) { return a->name < b->name; });
  ModelSpeciesValues out;
  out.reserve(kept.size());
  for (const ModelSpeciesValue* v : kept) {
    if (!out.empty() && out.back().name == v->name) {
      out.back().fraction += v->fraction;
    } else {
      out.push_back({v->name, v->fraction, 0});
    }
  }
  // Done after summing, so a negative value can first offset a positive one of the same name. NaN
  // fails this test and reaches the check in speciate_profile.
  std::erase_if(out, [](const ModelSpeciesValue& v) { return v.fraction <= 0; });
  return out;
}

// ---- The whole profile -------------------------------------------------------

bool is_speciated_type(ProfileType type) {
  return type != ProfileType::kUnused;
}

ModelSpeciesValues speciate_profile(const Profile& profile, const RunTables& tables,
                                    SpeciesWeights& work) {
  if (!is_speciated_type(profile.type)) return {};
  if (profile.type == ProfileType::kPm) {
    make_pm_ready(work, profile, tables);
  } else {
    // The scratch still holds the previous profile. Types other than kPm skip the PM-ready steps
    // and keep all their species, again with the first weight of each.
    work.clear();
    for (const SpeciesWeight& sw : profile.weights) {
      if (!work.has(sw.species)) work.set(sw.species, sw.weight);
    }
  }
  normalise_for_run(work, tables);
  ModelSpeciesValues values = map_to_model_species(work, profile, tables);
  // Has to come before the residual, which would otherwise also fill the mass that these elements
  // supply.
  ion_fallbacks(values, work, tables);
  residual_species(values, profile, tables);
  integrate_without_toxics(values, tables);
  camx_primary_organic_aerosol(values, tables);
  ModelSpeciesValues lines = finish_profile(values);
  for (const ModelSpeciesValue& v : lines) {
    if (!std::isfinite(v.fraction)) {
      throw ProfileError("profile " + profile.code + ": " + v.name +
                         " is not a finite number (weights or table values out of range)");
    }
  }
  return lines;
}

}  // namespace smokeset::pm
