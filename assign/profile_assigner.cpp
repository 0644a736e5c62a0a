/*
 * Adds up the compounds of one profile by class and by model species, then normalises the sums and
 * passes them to the output. The caller drives it in order: begin clears the figures, add takes
 * one compound at a time, and end finishes the profile. All steps share the figures in p_ and the
 * slot index that maps a model species to its place in the profile's list, so the two must change
 * together. Bad data prints a message and ends the work by exception.
 */
#include "assign/profile_assigner.h"

#include <cmath>
#include <cstring>

#include "assign/run_names.h"
#include "common/numbers/list_form.h"
#include "common/numbers/number_format.h"
#include "common/system/run_end.h"

namespace assign {

using common::ListLine;
using common::Name16;

namespace {

// Names recognised by their leading characters followed by one blank.
template <std::size_t K>
bool named(const Name16& n, const char (&word_and_blank)[K]) {
  // K counts the terminating zero, so K - 1 characters are compared, blank included: "UNKNOWN " is
  // 8, which matches UNKNOWN but not UNKNOWN2. The assertion keeps the comparison inside the
  // name's width.
  static_assert(K - 1 <= Name16::width());
  return std::memcmp(n.data(), word_and_blank, K - 1) == 0;
}

}  // namespace

ProfileAssigner::ProfileAssigner(MechanismTables& tables, Mixtures& mixtures,
                                 std::string_view mech_id, ProfileSink& output,
                                 common::Console& console, Mixing mixing)
    : tables_(tables),
      asn_file_(assignment_file_name(mech_id)),
      output_(output),
      console_(console),
      mixtures_(mixtures),
      mixing_(mixing),
      index_(tables.model_species.size()) {}

void ProfileAssigner::begin(const Name16& name, int name_length, const std::string& current_file) {
  // Must come while the previous profile's list is still filled, since reset walks that list to
  // clear its slots. Slots left set would point into the emptied list.
  index_.reset(p_.species);
  std::vector<ProfileSpecies> list = std::move(p_.species);  // keeps its capacity
  list.clear();
  p_ = ProfileFigures{};
  p_.species = std::move(list);
  p_.name = name;
  p_.name_length = name_length;
  current_file_ = current_file;
  shared_unknown_ = false;
  if (mixing_ == Mixing::kRuns) mixtures_.begin_profile(name, current_file);
}

void ProfileAssigner::add(const Name16& compound, float m) {
  // Stops before the mass reaches a sum, where a single NaN or infinity would spoil the whole
  // profile.
  if (!std::isfinite(m)) illegal_mass(compound);
  p_.input_wt = p_.input_wt + m;
  ++p_.compounds;
  // The names tested from here on are settled before the compound table is searched, so they need
  // no entry in it.
  if (named(compound, "NONVOL ")) {
    p_.nv_frc = p_.nv_frc + m;
    return;
  }
  if (named(compound, "NOASN ") || named(compound, "UNKNOWN ")) {
    p_.unk_frc = p_.unk_frc + m;
    return;
  }
  if (named(compound, "INERT ")) inert_named();
  const int index = tables_.compounds.find(compound);
  // not_found throws, so a negative index never reaches the table.
  if (index < 0) not_found(compound);
  const Compound& c = tables_.compounds[index];
  // Kept alongside the class sums, not instead of them: the same mass is also counted under its
  // class below.
  if (c.non_voc) p_.nvoc_frc = p_.nvoc_frc + m;
  switch (c.klass) {
    case CompoundClass::kUnassigned:
      // Written as a negated comparison so that a NaN weight is refused along with zero and
      // negative ones, before the division.
      if (!(c.mw > 0.0f)) illegal_mw(compound);
      p_.noa_frc = p_.noa_frc + m;
      p_.unassigned_moles = p_.unassigned_moles + m / c.mw;
      break;
    case CompoundClass::kNonVolatile:
      p_.nv_frc = p_.nv_frc + m;
      break;
    case CompoundClass::kUnknown:
      p_.unk_frc = p_.unk_frc + m;
      break;
    case CompoundClass::kInert:
      if (!(c.mw > 0.0f)) illegal_mw(compound);
      p_.unr_frc = p_.unr_frc + m;
      p_.total_moles = p_.total_moles + m / c.mw;
      break;
    case CompoundClass::kAssigned:
    case CompoundClass::kMixtureAssigned: {
      if (!(c.mw > 0.0f)) illegal_mw(compound);
      p_.asn_frc = p_.asn_frc + m;
      if (c.klass == CompoundClass::kMixtureAssigned) {
        // Mixture mass counts as assigned and is also taken off the unassigned sum, which can
        // therefore fall below zero. One such compound changes the message of the whole profile.
        p_.noa_frc = p_.noa_frc - m;
        p_.msg = ",[d]";
      }
      const float moles = m / c.mw;
      p_.total_moles = p_.total_moles + moles;
      // For example, mass 2 at molecular weight 50 gives 0.04 moles; an assignment with yield 0.5
      // and mass weight 0.25 adds 0.02 to the split and 0.5 to the mass of its species.
      for (const Assignment& a : tables_.assignments.slice(c))
        index_.add(p_.species, a.species, a.yield * moles, a.mass_weight * m);
      break;
    }
  }
}

// Unlike the other data errors here, this one writes no row for the profile.
void ProfileAssigner::inert_named() {
  console_.err("STOP INERT SPECIES NOT SUPPORTED");
  data_error();
}

void ProfileAssigner::not_found(const Name16& compound) {
  console_.out(ListLine()
                   .text("Species = ")
                   .text(compound.trimmed())
                   .text(", in file = ")
                   .text(current_file_)
                   .text(" not found."));
  output_.write_row(p_.name_text(), std::string(",Not found: ").append(compound.trimmed()));
  data_error();
}

void ProfileAssigner::illegal_mw(const Name16& compound) {
  console_.out(ListLine()
                   .text("Illegal MWT for ")
                   .text(compound.trimmed())
                   .text(" in file = ")
                   .text(asn_file_));
  output_.write_row(p_.name_text(), ",Error");
  data_error();
}

void ProfileAssigner::illegal_mass(const Name16& compound) {
  console_.out(ListLine()
                   .text("Illegal mass for ")
                   .text(compound.trimmed())
                   .text(" in profile ")
                   .text(p_.name_text()));
  output_.write_row(p_.name_text(), ",Error");
  data_error();
}

void ProfileAssigner::illegal_total() {
  console_.out(ListLine().text("Illegal total mass for profile ").text(p_.name_text()));
  output_.write_row(p_.name_text(), ",Error");
  data_error();
}

// nvoc_frc is tested as the quotient because end divides it only after this check. The total
// cannot be zero here, as end has already returned in that case.
bool ProfileAssigner::figures_finite() const {
  using std::isfinite;
  if (!(isfinite(p_.input_wt) && isfinite(p_.asn_frc) && isfinite(p_.unr_frc) &&
        isfinite(p_.nv_frc) && isfinite(p_.noa_frc) && isfinite(p_.unk_frc) &&
        isfinite(p_.nvoc_frc / p_.input_wt) && isfinite(p_.unassigned_moles)))
    return false;
  for (const ProfileSpecies& e : p_.species)
    if (!isfinite(e.split) || !isfinite(e.mass)) return false;
  return true;
}

void ProfileAssigner::data_error() {
  throw common::Failure{common::ExitStatus::kFailure};
}

// Needs begin to have run for this profile, since the message and the row take the profile name
// and file from it.
void ProfileAssigner::reading_error(std::string_view line, bool from_primary) {
  console_.out(ListLine()
                   .text("Error reading data for profile ")
                   .text(p_.name_text())
                   .text(" from ")
                   .text(current_file_));
  console_.out(
      ListLine().text("Input=").text(common::trim_trailing(line)).integer(from_primary ? 1 : 4));
  output_.write_row(p_.name_text(), ",Error");
  data_error();
}

void ProfileAssigner::end() {
  // Finite masses can still overflow when summed: two of 3e38 exceed the range of a float.
  if (!std::isfinite(p_.input_wt)) illegal_total();
  // Also reached when masses cancel, such as 1 and -1. This is not an error: the row is written
  // and the caller can go on to the next profile.
  if (p_.input_wt == 0.0f) {
    console_.out(ListLine().text("No mass in ").text(current_file_));
    output_.write_row(p_.name_text(), ",No mass");
    if (mixing_ == Mixing::kRuns) mixtures_.profile_without_mass();
    return;
  }
  // Normalisation, unless the masses already sum to 1 to four decimals.
  if (common::format_fixed(p_.input_wt, 7, 4) != " 1.0000") {
    // A total of 1.00004 prints as 1.0000 and is left alone, while 2.0 turns a split of 0.04 into
    // 0.02. input_wt keeps the original total, and nvoc_frc is divided further down.
    const float total = p_.input_wt;
    p_.nv_frc = p_.nv_frc / total;
    p_.noa_frc = p_.noa_frc / total;
    p_.unr_frc = p_.unr_frc / total;
    p_.unk_frc = p_.unk_frc / total;
    p_.asn_frc = p_.asn_frc / total;
    for (ProfileSpecies& e : p_.species) {
      e.split = e.split / total;
      e.mass = e.mass / total;
    }
  }
  // Mixture handling follows normalisation so that it works on fractions, and receives the slot
  // index along with the figures so that list and slots can stay in step.
  if (mixing_ == Mixing::kRuns) {
    mixtures_.store_or_build(p_, tables_, console_);
    mixtures_.apply(p_, index_);
  } else {
    shared_unknown_ = mixtures_.share_unknown(p_, index_);
  }
  // Masses that cancel out can leave a total so small that the fractions
  // overflow.
  if (!figures_finite()) illegal_total();
  // Runs whether or not the other sums were normalised; with a negative total nvoc_frc stays a
  // plain mass.
  if (p_.input_wt > 0.0f) p_.nvoc_frc = p_.nvoc_frc / p_.input_wt;
  output_.write_profile(p_);
}

}  // namespace assign
