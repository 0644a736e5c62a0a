/*
 * Turns a profile's species weights into model species mass fractions, an NMOG share and a GSCNV
 * factor. The mapper works out each species' split over its model species once per mechanism, then
 * makes two passes over each profile: one for the divisor, one to spread the masses. Species are
 * flagged as removed by index, and the same flags serve the mapper, the test for emptied profiles
 * and the factor.
 */
#include "smokeset/voc_method.h"

#include <algorithm>

namespace smokeset::voc {

bool profile_selected(const VocTables& t, const Profile& p) {
  double total = 0.0;
  for (std::uint32_t i = p.begin; i < p.end; ++i) total += t.weights[i].percent;
  // Both limits are included. A profile without weight rows adds up to 0 and is not selected.
  return total >= 95.0 && total <= 105.0;
}

MechanismRule mechanism_rule(const Mechanism& m) {
  MechanismRule rule;
  if (m.name == "CB6R3_AE7_TRACER") {
    rule.nmog = false;
    const auto at = std::find(m.model_species.begin(), m.model_species.end(), "NONBAF");
    // If the mechanism has no NONBAF, the index stays -1 and nothing is left out.
    if (at != m.model_species.end()) rule.left_out = at - m.model_species.begin();
  }
  return rule;
}

std::vector<std::uint8_t> removed_species(const VocTables& t, const ToxicsTable* toxics, Aqm aqm) {
  std::vector<std::uint8_t> removed(t.species.size(), 0);
  if (toxics != nullptr) {
    for (const ToxicRow& row : toxics->rows(aqm)) removed[row.species] = 1;
  }
  return removed;
}

ProfileMapper::ProfileMapper(const VocTables& t, const Mechanism& m,
                             const std::vector<std::uint8_t>& removed, bool renormalise)
    : t_(t),
      m_(m),
      removed_(removed),
      renormalise_(renormalise),
      rule_(mechanism_rule(m)),
      factors_(m.groups.size(), 0.0),
      mass_(m.model_species.size(), 0.0),
      touched_(m.model_species.size(), 0) {
  // A species of mass fraction w gives each of its model species the mass
  // w x moles x MW / MW_eff, MW_eff = sum of moles x MW over its groups.
  for (std::size_t s = 0; s + 1 < m.first.size(); ++s) {
    // With 2 moles at 14 and 1 mole at 44, MW_eff is 72 and the factors are 28/72 and 44/72. They
    // add up to 1, so a species' mass is split without loss.
    double mw_eff = 0.0;
    for (std::uint32_t g = m.first[s]; g < m.first[s + 1]; ++g) {
      mw_eff += m.groups[g].moles * m.mw[m.groups[g].model_species];
    }
    for (std::uint32_t g = m.first[s]; g < m.first[s + 1]; ++g) {
      factors_[g] = m.groups[g].moles * m.mw[m.groups[g].model_species] / mw_eff;
    }
  }
  // If methane is not in the table, methane_ keeps UINT32_MAX, which matches no species index.
  for (std::uint32_t s = 0; s < t.species.size(); ++s) {
    if (t.species[s].id == kMethaneId) methane_ = s;
  }
}

const ProfileResult& ProfileMapper::map(const Profile& p) {
  result_.lines.clear();
  result_.nmog = 0.0;
  double positive = 0.0;
  double kept = 0.0;
  for (std::uint32_t i = p.begin; i < p.end; ++i) {
    const Weight& w = t_.weights[i];
    if (!(w.percent > 0.0)) continue;
    positive += w.percent;
    if (!removed_[w.species]) kept += w.percent;
  }
  // With 60 percent kept and 40 removed, a species of 30 percent becomes 30/60 = 0.5 when
  // renormalised, 30/100 = 0.3 when not.
  const double total = renormalise_ ? kept : positive;
  result_.empty = kept == 0.0;
  order_.clear();
  if (!result_.empty) {
    for (std::uint32_t i = p.begin; i < p.end; ++i) {
      const Weight& w = t_.weights[i];
      if (!(w.percent > 0.0) || removed_[w.species]) continue;
      const double fraction = w.percent / total;
      // Methane still counts in the divisor and in the model species masses; only the NMOG share
      // skips it.
      if (w.species != methane_) result_.nmog += fraction;
      for (std::uint32_t g = m_.first[w.species]; g < m_.first[w.species + 1]; ++g) {
        const std::uint32_t ms = m_.groups[g].model_species;
        // A separate flag, not a test for mass 0, keeps a model species in the output even when
        // its mass comes to 0.
        if (!touched_[ms]) {
          touched_[ms] = 1;
          order_.push_back(ms);
        }
        mass_[ms] += fraction * factors_[g];
      }
    }
  }
  std::sort(order_.begin(), order_.end());
  // Only the entries used are reset, so the buffers are zero again for the next profile; a
  // left-out species must be reset as well.
  for (const std::uint32_t ms : order_) {
    if (static_cast<std::int64_t>(ms) != rule_.left_out) result_.lines.emplace_back(ms, mass_[ms]);
    mass_[ms] = 0.0;
    touched_[ms] = 0;
  }
  return result_;
}

bool left_empty(const VocTables& t, const Profile& p, const std::vector<std::uint8_t>& removed) {
  for (std::uint32_t i = p.begin; i < p.end; ++i) {
    const Weight& w = t.weights[i];
    if (w.percent > 0.0 && !removed[w.species]) return false;
  }
  return true;
}

double gscnv_factor(const VocTables& t, const Profile& p, const RunRule& rule,
                    const std::vector<std::uint8_t>& removed) {
  double all = 0.0;
  double voc = 0.0;
  for (std::uint32_t i = p.begin; i < p.end; ++i) {
    const Weight& w = t.weights[i];
    if (!(w.percent > 0.0)) continue;
    // Only an INTEGRATE run skips removed species. With 50 percent VOC and 30 non-VOC kept, it
    // gives 80/50 = 1.6; the other runs divide 100 by the VOC weight with the toxics included.
    if (rule.integrate && removed[w.species]) continue;
    all += w.percent;
    if (!t.species[w.species].non_voc) voc += w.percent;
  }
  if (voc == 0.0) return 0.0;
  return rule.integrate ? all / voc : 100.0 / voc;
}

}  // namespace smokeset::voc
