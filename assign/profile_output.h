// The GSPRO lines and CSV row of every finished profile, written in profile
// order. Once a run has written its first profiles, the lines are built and
// written by a second thread while the next profiles are read and assigned.
#pragma once

#include <string_view>

#include "assign/csv_summary.h"
#include "assign/gspro_writer.h"
#include "assign/model_species.h"
#include "assign/profile.h"
#include "common/hand_over_ring.h"

namespace assign {

class ProfileOutput {
 public:
  ProfileOutput(GsproWriter& gspro, CsvSummary& csv, const ModelSpeciesTable& species);

  // A finished profile: its GSPRO lines, then its CSV row (with the number
  // of lines). A failure of an earlier profile's writing is thrown here when
  // the second thread met it.
  void write_profile(ProfileFigures& p);
  // A CSV row of its own ("name,No mass", "name,Error"), after the rows of
  // every profile before it.
  void write_row(std::string_view profile_name, std::string_view what);
  // Waits until every profile handed over has been written and ends the
  // second thread; throws the failure it met, once.
  void finish();

 private:
  void write_now(ProfileFigures& p);

  GsproWriter& gspro_;
  CsvSummary& csv_;
  const ModelSpeciesTable& species_;
  // Profiles written by the caller's thread, counted up to the one after
  // which the second thread is started (once).
  int written_here_ = 0;
  // Profiles handed over to the second thread; each slot keeps the room of
  // the longest species list it has held.
  common::HandOverRing<ProfileFigures, 32> handed_over_;
};

}  // namespace assign
