#include "smokeset/voc_checks.h"

#include <map>

namespace smokeset::voc {
namespace {

// Shown in a summary line: the first few species and profiles of a gap.
constexpr std::size_t kShown = 3;

// Species with a gap, each with the profiles it stands in, in ID order.
using GapList = std::map<long, std::vector<std::string>>;

std::string listed(const std::vector<std::string>& names, std::size_t shown) {
  std::string out;
  for (std::size_t i = 0; i < names.size() && i < shown; ++i) out += (i ? " " : "") + names[i];
  if (names.size() > shown) out += " ...";
  return out;
}

// "<what> for <n> species<whose>: id (profiles) ...".
void report(Gaps& gaps, const GapList& list, const std::string& what, const std::string& whose,
            bool verbose) {
  if (list.empty()) return;
  std::string line = what + " for ";
  line += std::to_string(list.size());
  line += " species" + whose + ":";
  std::size_t n = 0;
  for (const auto& [id, profiles] : list) {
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

Gaps find_gaps(const VocTables& t, const std::vector<bool>& selected,
               const std::vector<const Mechanism*>& mechanisms,
               const std::vector<const ToxicsTable*>& toxics, bool gscnv_append, bool verbose) {
  Gaps gaps;
  // Species of the selected profiles, each with its profiles.
  std::map<std::uint32_t, std::vector<std::string>> used;
  for (std::size_t i = 0; i < t.profiles.size(); ++i) {
    if (!selected[i]) continue;
    const Profile& p = t.profiles[i];
    for (std::uint32_t w = p.begin; w < p.end; ++w) {
      if (!(t.weights[w].percent > 0.0)) continue;
      std::vector<std::string>& profiles = used[t.weights[w].species];
      if (profiles.empty() || profiles.back() != p.code) profiles.push_back(p.code);
    }
  }
  GapList no_properties;
  for (const auto& [s, profiles] : used) {
    if (!t.species[s].known) no_properties[t.species[s].id] = profiles;
  }
  const std::string selected_species = " of the selected profiles";
  report(gaps, no_properties, "no properties in " + std::string(kPropertiesFile), selected_species,
         verbose);
  for (const Mechanism* m : mechanisms) {
    GapList no_mapping;
    GapList zero_weight;
    std::map<std::string, std::vector<std::string>> model_species_without_mw;
    for (const auto& [s, profiles] : used) {
      const std::uint32_t first = m->first[s];
      const std::uint32_t last = m->first[s + 1];
      if (first == last) {
        no_mapping[t.species[s].id] = profiles;
        continue;
      }
      double mw_eff = 0.0;
      bool weightless = false;
      for (std::uint32_t g = first; g < last; ++g) {
        const std::uint32_t ms = m->groups[g].model_species;
        if (m->mw[ms] == 0.0) {
          weightless = true;
          std::vector<std::string>& of = model_species_without_mw[m->model_species[ms]];
          of.push_back(std::to_string(t.species[s].id));
        }
        mw_eff += m->groups[g].moles * m->mw[ms];
      }
      if (!weightless && !(mw_eff > 0.0)) {
        zero_weight[t.species[s].id] = profiles;
      }
    }
    report(gaps, no_mapping, m->name + ": no mapping in " + std::string(kMappingFile),
           selected_species, verbose);
    if (!model_species_without_mw.empty()) {
      std::string line = m->name + ": no molecular weight in " + std::string(kWeightsFile) +
                         " for " + std::to_string(model_species_without_mw.size()) +
                         " model species:";
      for (const auto& [name, species] : model_species_without_mw) {
        line +=
            " " + name + " (species " + listed(species, verbose ? species.size() : kShown) + ")";
      }
      gaps.lines.push_back(line);
    }
    report(gaps, zero_weight, m->name + ": an effective molecular weight of 0 or less",
           selected_species, verbose);
  }
  for (const ToxicsTable* table : toxics) {
    GapList unknown;
    for (const std::vector<ToxicRow>* rows : {&table->cmaq, &table->camx}) {
      for (const ToxicRow& row : *rows) {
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
        found = selected[i] && t.profiles[i].code == row.profile;
      }
      if (!found) missing.push_back(row.profile);
    }
    if (!missing.empty()) {
      gaps.lines.push_back(
          std::to_string(missing.size()) + " profiles of " + std::string(kGscnvAppendFile) +
          " are not among the selected profiles: " + listed(missing, missing.size()));
    }
  }
  return gaps;
}

}  // namespace smokeset::voc
