/*
 * Finds what the VOC tables lack for the species that the selected profiles use, and words it as
 * lines in a Gaps. find_gaps marks the used species and tests them for properties, mappings and
 * molecular weights. Only if a species fails does it go through the profiles again to learn where
 * that species stands. report turns each list into a summary line, with details if verbose. Toxics
 * tables and the GSCNV append rows are checked last. Nothing here stops the program; the caller
 * gets the lines.
 */
#include "smokeset/voc_checks.h"

#include <map>

namespace smokeset::voc {
namespace {

// Shown in a summary line: the first few species and profiles of a gap.
constexpr std::size_t kShown = 3;

// Species with a gap, each with the profiles it stands in, in ID order.
using GapList = std::map<long, std::vector<std::string>>;

// The dots appear only if something was cut: with shown at 3, four names give "a b c ..." and
// three give "a b c".
std::string listed(const std::vector<std::string>& names, std::size_t shown) {
  std::string out;
  for (std::size_t i = 0; i < names.size() && i < shown; ++i) out += (i ? " " : "") + names[i];
  if (names.size() > shown) out += " ...";
  return out;
}

// "<what> for <n> species<whose>: id (profiles) ...".
void report(Gaps& gaps, const GapList& list, const std::string& what, const std::string& whose,
            bool verbose) {
  // An empty list adds no line, so callers need not test for a gap first.
  if (list.empty()) return;
  std::string line = what + " for ";
  line += std::to_string(list.size());
  line += " species" + whose + ":";
  std::size_t n = 0;
  for (const auto& [id, profiles] : list) {
    // n counts the species already printed, so the fourth one is replaced by the dots. This holds
    // with verbose too, where the full list follows line by line.
    if (n++ == kShown) {
      line += " ...";
      break;
    }
    line += ' ';
    line += std::to_string(id);
    if (!profiles.empty()) line += " (" + listed(profiles, kShown) + ")";
  }
  if (!verbose) line += " (--verbose lists them all)";
  gaps.lines.push_back(line);
  if (!verbose) return;
  for (const auto& [id, profiles] : list) {
    std::string each = "  species ";
    each += std::to_string(id);
    if (!profiles.empty()) each += ": profiles " + listed(profiles, profiles.size());
    gaps.lines.push_back(each);
  }
}

}  // namespace

// selected runs parallel to t.profiles and needs an entry for each of them. The mechanisms' tables
// are indexed by the same species positions as t.species, not by species ID.
Gaps find_gaps(const VocTables& t, const std::vector<bool>& selected,
               const std::vector<const Mechanism*>& mechanisms,
               const std::vector<const ToxicsTable*>& toxics, bool gscnv_append, bool verbose) {
  Gaps gaps;
  // The species of the selected profiles (a weight above 0).
  std::vector<std::uint8_t> used(t.species.size(), 0);
  for (std::size_t i = 0; i < t.profiles.size(); ++i) {
    if (!selected[i]) continue;
    for (std::uint32_t w = t.profiles[i].begin; w < t.profiles[i].end; ++w) {
      // A species listed with a weight of 0 contributes nothing, so missing data for it is no gap.
      if (t.weights[w].percent > 0.0) used[t.weights[w].species] = 1;
    }
  }
  // First the gaps by species, then, only if there are any, the profiles
  // each such species stands in (one pass over the profiles).
  std::vector<std::uint32_t> no_properties;
  for (std::uint32_t s = 0; s < t.species.size(); ++s) {
    if (used[s] && !t.species[s].known) no_properties.push_back(s);
  }
  struct MechanismGaps {
    std::vector<std::uint32_t> no_mapping;
    std::vector<std::uint32_t> zero_weight;
    std::map<std::string, std::vector<std::string>> model_species_without_mw;
  };
  std::vector<MechanismGaps> by_mechanism(mechanisms.size());
  for (std::size_t k = 0; k < mechanisms.size(); ++k) {
    const Mechanism& m = *mechanisms[k];
    MechanismGaps& g = by_mechanism[k];
    for (std::uint32_t s = 0; s < t.species.size(); ++s) {
      if (!used[s]) continue;
      // first holds offsets into groups, with one entry more than there are species. With offsets
      // 0, 2, 2, species 0 has groups 0 and 1, and species 1 has none and so no mapping.
      const std::uint32_t first = m.first[s];
      const std::uint32_t last = m.first[s + 1];
      if (first == last) {
        g.no_mapping.push_back(s);
        continue;
      }
      double mw_eff = 0.0;
      bool weightless = false;
      for (std::uint32_t i = first; i < last; ++i) {
        const std::uint32_t ms = m.groups[i].model_species;
        // A weight of exactly 0 counts as missing. It is noted under the model species, where the
        // table needs the entry, with the IDs of the species that map to it.
        if (m.mw[ms] == 0.0) {
          weightless = true;
          g.model_species_without_mw[m.model_species[ms]].push_back(
              std::to_string(t.species[s].id));
        }
        // The effective weight is the sum of moles times molecular weight: 2 moles of 16 and 0.5
        // of 28 give 32 + 14 = 46.
        mw_eff += m.groups[i].moles * m.mw[ms];
      }
      // A species with a missing weight is already reported under its model species and is not
      // listed twice. The negated comparison also catches a NaN, which a test for <= 0 would let
      // through.
      if (!weightless && !(mw_eff > 0.0)) g.zero_weight.push_back(s);
    }
  }
  // Merges all the lists, so one pass over the profiles serves every mechanism.
  std::vector<std::uint8_t> wanted(t.species.size(), 0);
  bool any = false;
  const auto want = [&](const std::vector<std::uint32_t>& list) {
    for (const std::uint32_t s : list) wanted[s] = 1;
    any = any || !list.empty();
  };
  want(no_properties);
  for (const MechanismGaps& g : by_mechanism) {
    want(g.no_mapping);
    want(g.zero_weight);
  }
  std::map<std::uint32_t, std::vector<std::string>> profiles_of;
  if (any) {
    for (std::size_t i = 0; i < t.profiles.size(); ++i) {
      if (!selected[i]) continue;
      const Profile& p = t.profiles[i];
      for (std::uint32_t w = p.begin; w < p.end; ++w) {
        const std::uint32_t s = t.weights[w].species;
        if (!wanted[s] || !(t.weights[w].percent > 0.0)) continue;
        std::vector<std::string>& profiles = profiles_of[s];
        // Comparing with the last entry is enough to avoid repeats, since all weights of one
        // profile are visited together.
        if (profiles.empty() || profiles.back() != p.code) profiles.push_back(p.code);
      }
    }
  }
  const auto gap_list = [&](const std::vector<std::uint32_t>& list) {
    GapList out;
    // Changes from table positions to species IDs; the map then puts them in ID order.
    for (const std::uint32_t s : list) out[t.species[s].id] = profiles_of[s];
    return out;
  };
  const std::string selected_species = " of the selected profiles";
  report(gaps, gap_list(no_properties), "no properties in " + std::string(kPropertiesFile),
         selected_species, verbose);
  for (std::size_t k = 0; k < mechanisms.size(); ++k) {
    const Mechanism& m = *mechanisms[k];
    const MechanismGaps& g = by_mechanism[k];
    report(gaps, gap_list(g.no_mapping), m.name + ": no mapping in " + std::string(kMappingFile),
           selected_species, verbose);
    // Worded here and not by report, because this list is keyed by model species name and shows
    // species IDs where report shows profiles.
    if (!g.model_species_without_mw.empty()) {
      std::string line = m.name + ": no molecular weight in " + std::string(kWeightsFile) +
                         " for " + std::to_string(g.model_species_without_mw.size()) +
                         " model species:";
      for (const auto& [name, species] : g.model_species_without_mw) {
        line +=
            " " + name + " (species " + listed(species, verbose ? species.size() : kShown) + ")";
      }
      gaps.lines.push_back(line);
    }
    report(gaps, gap_list(g.zero_weight), m.name + ": an effective molecular weight of 0 or less",
           selected_species, verbose);
  }
  for (const ToxicsTable* table : toxics) {
    GapList unknown;
    for (const std::vector<ToxicRow>* rows : {&table->cmaq, &table->camx}) {
      for (const ToxicRow& row : *rows) {
        // The subscript alone adds the species with an empty profile list, and report then prints
        // no parentheses. All rows of both models are checked, whether or not a selected profile
        // holds the species.
        if (!t.species[row.species].known) unknown[t.species[row.species].id];
      }
    }
    report(gaps, unknown, table->file + ": no properties in " + std::string(kPropertiesFile), "",
           verbose);
  }
  if (gscnv_append) {
    std::vector<std::string> missing;
    for (const GscnvAppendRow& row : t.gscnv_append) {
      bool found = false;
      for (std::size_t i = 0; i < t.profiles.size() && !found; ++i) {
        // A profile that is in the tables but not selected counts as missing too.
        found = selected[i] && t.profiles[i].code == row.profile;
      }
      if (!found) missing.push_back(row.profile);
    }
    if (!missing.empty()) {
      // All the missing codes are listed, with or without verbose, one for each append row.
      gaps.lines.push_back(
          std::to_string(missing.size()) + " profiles of " + std::string(kGscnvAppendFile) +
          " are not among the selected profiles: " + listed(missing, missing.size()));
    }
  }
  return gaps;
}

}  // namespace smokeset::voc
