/*
 * Each mixture moves through states within its own profile: begin_profile marks it as being read,
 * then either profile_without_mass takes that back, or store_or_build captures the normalised
 * figures and apply makes the unknown-mass mixture available. store_or_build must run before
 * apply, which ends the state it tests for.
 */
#include "assign/mixtures.h"

#include <cassert>

#include "common/numbers/list_form.h"

namespace assign {

void Mixtures::begin_profile(const common::Name16& name, const std::string& current_file) {
  // Saved for every profile, so a second UNKN profile without mass brings back the first one's
  // state and file name.
  saved_ = {unknown_, unassigned_, unknown_file_, unassigned_file_};
  const std::string_view n = name.view();
  assert(!(names_mixture(name) && read_by_pool_) && "a mixture profile before the pool settled");
  // The trailing blank makes the match exact: UNKNX is no mixture.
  if (n.substr(0, 5) == "UNKN ") {
    unknown_ = Unknown::kBeingRead;
    unknown_file_ = current_file;
  } else if (n.substr(0, 6) == "NOASN ") {
    unassigned_ = Unassigned::kBeingRead;
    unassigned_file_ = current_file;
  }
}

void Mixtures::profile_without_mass() {
  unknown_ = saved_.unknown;
  unassigned_ = saved_.unassigned;
  unknown_file_ = saved_.unknown_file;
  unassigned_file_ = saved_.unassigned_file;
}

void Mixtures::store_or_build(ProfileFigures& p, MechanismTables& tables,
                              common::Console& console) {
  if (unknown_ != Unknown::kBeingRead && unassigned_ != Unassigned::kBeingRead) return;
  assert(!read_by_pool_ && "a mixture changed before the pool settled");
  if (unknown_ == Unknown::kBeingRead) {
    p.msg = ",[a]";
    // The state stays kBeingRead until apply, so share_unknown passes over the mixture's own
    // unknown mass.
    unknown_species_ = p.species;
    unknown_asn_share_ = p.asn_frc;
    unknown_nv_share_ = p.nv_frc;
    unknown_unr_share_ = p.unr_frc;
    return;
  }
  p.msg = ",[b]";
  const float left_out = p.noa_frc + p.nv_frc + p.unk_frc;
  if (left_out != 0.0f) {
    console.out(common::ListLine()
                    .text("WARNING: NOASN NOA,NV,UNK =")
                    .real(p.noa_frc)
                    .real(p.nv_frc)
                    .real(p.unk_frc));
  }
  // Set even when no assignment follows, or the next profile would also be built as this mixture.
  unassigned_ = Unassigned::kApplied;
  // With no species nothing is divided, and the slice made below is empty (last is first - 1).
  if (p.total_moles == 0.0f && !p.species.empty()) {
    // Yields would divide by zero: the unassigned compounds stay unassigned.
    console.out(common::ListLine().text("WARNING: NOASN mixture has no moles; no assignment made"));
    return;
  }
  // Yield: split factor over the mixture's total moles; mass weight: its mass
  // fraction.
  std::vector<Assignment> entries;
  entries.reserve(p.species.size());
  for (const ProfileSpecies& e : p.species)
    entries.push_back({e.species, e.split / p.total_moles, e.mass});
  tables.assign_unassigned(entries, console);
}

bool Mixtures::share_unknown(ProfileFigures& p, SpeciesListIndex& index) const {
  if (unknown_ != Unknown::kAvailable || p.unk_frc == 0.0f) return false;
  const float u = p.unk_frc;
  // With u = 0.2, a stored split of 0.5 adds 0.1.
  for (const ProfileSpecies& e : unknown_species_)
    index.add(p.species, e.species, e.split * u, e.mass * u);
  p.asn_frc = p.asn_frc + u * unknown_asn_share_;
  p.nv_frc = p.nv_frc + u * unknown_nv_share_;
  p.unr_frc = p.unr_frc + u * unknown_unr_share_;
  // Negated rather than cleared, so the amount can still be read: 0.2 becomes -0.2.
  p.unk_frc = -u;
  p.msg = ",[c]";
  return true;
}

void Mixtures::apply(ProfileFigures& p, SpeciesListIndex& index) {
  if (share_unknown(p, index)) {
    count_unknown_uses(1);
  } else if (unknown_ == Unknown::kBeingRead) {
    unknown_ = Unknown::kAvailable;
  }
}

}  // namespace assign
