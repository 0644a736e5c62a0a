// The GSPRO lines and CSV row of each profile assigned on the run's main
// thread, written at once. (Profiles handed to the pool are written by its
// delivering thread; the main thread settles the pool before it assigns a
// profile itself, so the files take the profiles in the order read.)
#pragma once

#include <string_view>

#include "assign/csv_summary.h"
#include "assign/gspro_writer.h"
#include "assign/model_species.h"
#include "assign/profile.h"
#include "assign/profile_assigner.h"

namespace assign {

class ProfileOutput : public ProfileSink {
 public:
  ProfileOutput(GsproWriter& gspro, CsvSummary& csv, const ModelSpeciesTable& species)
      : gspro_(gspro), csv_(csv), species_(species) {}

  void write_profile(ProfileFigures& p) override {
    p.asns = gspro_.write_profile(p, species_);
    csv_.write_profile_row(p);
  }
  void write_row(std::string_view profile_name, std::string_view what) override {
    csv_.write_error_row(profile_name, what);
  }

 private:
  GsproWriter& gspro_;
  CsvSummary& csv_;
  const ModelSpeciesTable& species_;
};

}  // namespace assign
