// Assigns one profile at a time: sorts the mass of its compound lines into
// classes, turns assigned mass into moles and mass of model species, and on
// the profile's end normalises it, lets the mixtures take their share and
// writes its GSPRO lines and CSV row.
#pragma once

#include <string>

#include "assign/mechanism.h"
#include "assign/mixtures.h"
#include "assign/profile.h"
#include "assign/profile_output.h"
#include "common/line_io.h"

namespace assign {

class ProfileAssigner {
 public:
  ProfileAssigner(MechanismTables& tables, std::string_view mech_id, ProfileOutput& output,
                  common::Console& console);

  // current_file is the name used in messages and kept for the mixtures.
  void begin(const common::Name16& name, int name_length, const std::string& current_file);
  // One compound line. A compound that is not in the compound table, a line
  // named INERT or a compound without a usable molecular weight is a data
  // error: it is reported (messages and CSV row) and ends the run with
  // common::RunEnd (status 2).
  void add(const common::Name16& compound, float mass);
  // The line had no readable mass: a data error, reported as above.
  [[noreturn]] void reading_error(std::string_view line, bool from_primary);
  void end();

  const Mixtures& mixtures() const { return mixtures_; }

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
  ProfileOutput& output_;
  common::Console& console_;
  Mixtures mixtures_;
  ProfileFigures p_;
  SpeciesListIndex index_;
  std::string current_file_;
};

}  // namespace assign
