// The two mixtures that stand in for mass that cannot be assigned compound by
// compound. A profile named UNKN defines the unknown-mass mixture, which later
// profiles' unknown mass is shared out to; a profile named NOASN defines the
// unassigned-moles mixture, a slice of the assignment list that every
// unassigned compound then points at. Each acts only on the profiles after it.
#pragma once

#include <string>
#include <vector>

#include "assign/mechanism.h"
#include "assign/profile.h"
#include "common/text/console.h"

namespace assign {

class Mixtures {
 public:
  enum class Unknown { kNone, kBeingRead, kAvailable };
  enum class Unassigned { kNone, kBeingRead, kApplied };

  // At the start of a profile: a profile named exactly UNKN or NOASN becomes
  // a mixture profile. The states before it are kept, so that a mixture
  // profile without mass can leave them as they were.
  void begin_profile(const common::Name16& name, const std::string& current_file);
  void profile_without_mass();

  // After normalisation: stores the unknown-mass mixture, or builds the
  // unassigned-moles mixture (appending its slice and turning unassigned
  // compounds into mixture-assigned ones).
  void store_or_build(ProfileFigures& p, MechanismTables& tables, common::Console& console);
  // Then: shares the profile's unknown mass out to the unknown-mass mixture.
  void apply(ProfileFigures& p, SpeciesListIndex& index);
  // The same for a profile that is not a mixture profile, changing nothing
  // here (profiles assigned on other threads share the mixture): true when
  // the mixture took the profile's unknown mass, which is then counted by
  // count_unknown_uses.
  bool share_unknown(ProfileFigures& p, SpeciesListIndex& index) const;
  void count_unknown_uses(int profiles) { unknown_uses_ += profiles; }

  // A profile of this name is a mixture profile.
  static bool names_mixture(const common::Name16& name) {
    const std::string_view n = name.view();
    return n.substr(0, 5) == "UNKN " || n.substr(0, 6) == "NOASN ";
  }

  // Whether a pool's workers may be reading the mixtures and the tables
  // (jobs handed over and not yet settled), as ProfilePool says. They read
  // them only while nothing changes them: a debug build checks that a
  // mixture profile (which changes them) comes only once the pool is settled.
  void set_read_by_pool(bool reading) { read_by_pool_ = reading; }

  Unknown unknown_state() const { return unknown_; }
  Unassigned unassigned_state() const { return unassigned_; }
  int unknown_use_count() const { return unknown_uses_; }
  const std::string& unknown_file() const { return unknown_file_; }
  const std::string& unassigned_file() const { return unassigned_file_; }

 private:
  struct Saved {
    Unknown unknown;
    Unassigned unassigned;
    std::string unknown_file;
    std::string unassigned_file;
  };

  Unknown unknown_ = Unknown::kNone;
  Unassigned unassigned_ = Unassigned::kNone;
  std::string unknown_file_;
  std::string unassigned_file_;
  Saved saved_{};
  int unknown_uses_ = 0;
  // The unknown-mass mixture, per unit mass of the mixture.
  std::vector<ProfileSpecies> unknown_species_;
  float unknown_asn_share_ = 0.0f;
  float unknown_nv_share_ = 0.0f;
  float unknown_unr_share_ = 0.0f;
  bool read_by_pool_ = false;
};

}  // namespace assign
