// The GSPRO lines and CSV row of each profile assigned on the run's main
// thread, written at once. (Profiles handed to the pool are written by its
// delivering thread; the main thread settles the pool before it assigns a
// profile itself, so the files take the profiles in the order read.)
#pragma once

#include <string_view>

#include "assign/model_species.h"
#include "assign/profile.h"
#include "assign/profile_assigner.h"
#include "assign/run_outputs.h"

namespace assign {

class ProfileOutput : public ProfileSink {
 public:
  ProfileOutput(RunOutputs& outputs, const ModelSpeciesTable& species)
      : outputs_(outputs), species_(species) {}

  void write_profile(ProfileFigures& p) override {
    outputs_.create();
    p.asns = outputs_.gspro().write_profile(p, species_);
    outputs_.csv().write_profile_row(p);
  }
  void write_row(std::string_view profile_name, std::string_view what) override {
    outputs_.create();
    outputs_.csv().write_error_row(profile_name, what);
  }

 private:
  RunOutputs& outputs_;
  const ModelSpeciesTable& species_;
};

}  // namespace assign
