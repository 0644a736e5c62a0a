/*
 * Accumulates one profile's total and compound masses, record by record. add resolves the species
 * to a run of assignment entries and adds fraction times mass to each compound's slot. start must
 * come before the first add, because untouched slots carry stamp zero, the initial generation, and
 * would pass for slots in use.
 */
#include "prep/profile_sums.h"

#include <cmath>

namespace prep {

ProfileSums::ProfileSums(const CompoundAssignmentTable& compounds, const SaroadTable* saroad)
    : compounds_(compounds),
      saroad_(saroad),
      slots_(static_cast<std::size_t>(compounds.compound_count())) {
  order_.reserve(kMaxCmp);
}

void ProfileSums::start(const Name16& code) {
  ++generation_;
  if (generation_ == 0) {
    // The stamps wrapped around: forget every slot once.
    for (Slot& s : slots_) s.generation = 0;
    // Zero stays reserved for slots that no profile has used.
    generation_ = 1;
  }
  order_.clear();
  total_ = 0.0f;
  code_ = code;
}

RecordFault ProfileSums::add(const Name16& species_id, float mass) {
  if (!std::isfinite(mass)) return RecordFault::kIllegalMass;
  // The total takes the whole mass, whatever the fractions: mass 10 split 0.5 and 0.3 adds 10
  // here, 8 to the compounds.
  total_ = total_ + mass;
  if (!std::isfinite(total_)) return RecordFault::kIllegalMass;

  const UidRange* range = nullptr;
  if (saroad_ != nullptr) {
    const SaroadTable::Match match = saroad_->find_run(species_id);
    if (match.uid == nullptr) return RecordFault::kNoSaroad;
    range = match.run;
  } else {
    range = compounds_.find(species_id);
  }
  if (range == nullptr) return RecordFault::kNoUid;
  for (int i = range->first; i <= range->last; ++i) {
    const float part = compounds_.fraction(i) * mass;
    const int id = compounds_.compound_id(i);
    Slot& slot = slots_[static_cast<std::size_t>(id)];
    if (!std::isfinite(part)) return RecordFault::kIllegalMass;
    if (slot.generation == generation_) {
      slot.mass = slot.mass + part;
      if (!std::isfinite(slot.mass)) return RecordFault::kIllegalMass;
    } else {
      // Only a new compound can meet the limit; a full profile still takes mass for those it
      // holds.
      if (order_.size() == static_cast<std::size_t>(kMaxCmp)) return RecordFault::kTooManyCompounds;
      slot.generation = generation_;
      slot.mass = part;
      order_.push_back(id);
    }
  }
  return RecordFault::kNone;
}

Name16 ProfileSums::uid_of(const Name16& species_id) const {
  if (saroad_ == nullptr) return species_id;
  const SaroadTable::Match match = saroad_->find_run(species_id);
  return match.uid != nullptr ? *match.uid : species_id;
}

}  // namespace prep
