// Assigns one profile at a time: sorts the mass of its compound lines into
// classes, turns assigned mass into moles and mass of model species, and on
// the profile's end normalises it, lets the mixtures take their share and
// writes its GSPRO lines and CSV row.
#pragma once

#include <string>

#include "assign/mechanism.h"
#include "assign/mixtures.h"
#include "assign/profile.h"
#include "common/text/console.h"

namespace assign {

// Where an assigner hands what each profile produces.
class ProfileSink {
 public:
  virtual ~ProfileSink() = default;
  // A finished profile: its GSPRO lines, then its CSV row (with the number
  // of lines).
  virtual void write_profile(ProfileFigures& p) = 0;
  // A CSV row of its own: "name,No mass", "name,Error", "name,Not found: x".
  virtual void write_row(std::string_view profile_name, std::string_view what) = 0;
};

class ProfileAssigner {
 public:
  // What the assigner may do with the mixtures: run them (the profiles named
  // UNKN and NOASN define them, later profiles use them), or only share the
  // unknown-mass mixture out to profiles that are not mixture profiles,
  // changing nothing (an assigner of a thread that shares the run's work).
  enum class Mixing { kRuns, kSharesOnly };

  ProfileAssigner(MechanismTables& tables, Mixtures& mixtures, std::string_view mech_id,
                  ProfileSink& output, common::Console& console, Mixing mixing = Mixing::kRuns);

  // current_file is the name used in messages and kept for the mixtures.
  void begin(const common::Name16& name, int name_length, const std::string& current_file);
  // One compound line. A compound that is not in the compound table, a line
  // named INERT or a compound without a usable molecular weight is a data
  // error: it is reported (messages and CSV row) and ends the run with
  // common::Failure (status 2).
  void add(const common::Name16& compound, float mass);
  // The line had no readable mass: a data error, reported as above.
  [[noreturn]] void reading_error(std::string_view line, bool from_primary);
  void end();

  // With Mixing::kSharesOnly: whether the unknown-mass mixture took the
  // last profile's unknown mass (to be counted by its owner).
  bool shared_unknown() const { return shared_unknown_; }

 private:
  // The data errors of a compound line, reported out of the line's way.
  [[noreturn]] void inert_named();
  [[noreturn]] void not_found(const common::Name16& compound);
  [[noreturn]] void illegal_mw(const common::Name16& compound);
  // A mass that is not a finite number, or figures that overflowed, would
  // reach the output files as infinities or NaN: they end the run instead.
  [[noreturn]] void illegal_mass(const common::Name16& compound);
  [[noreturn]] void illegal_total();
  bool figures_finite() const;
  [[noreturn]] static void data_error();

  MechanismTables& tables_;
  std::string asn_file_;
  ProfileSink& output_;
  common::Console& console_;
  Mixtures& mixtures_;
  Mixing mixing_;
  bool shared_unknown_ = false;
  ProfileFigures p_;
  SpeciesListIndex index_;
  std::string current_file_;
};

}  // namespace assign
