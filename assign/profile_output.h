// The profiles assigned on the run's main thread, each written at once as
// it ends. (Profiles handed to the pool are written by its delivering
// thread; the main thread settles the pool before it assigns a profile
// itself, so the files take the profiles in the order read.)
#pragma once

#include <string_view>

#include "assign/model_species.h"
#include "assign/profile.h"
#include "assign/profile_assigner.h"
#include "assign/profile_lines.h"
#include "assign/run_outputs.h"

namespace assign {

class ProfileOutput : public ProfileSink {
 public:
  ProfileOutput(RunOutputs& outputs, const ModelSpeciesTable& species)
      : outputs_(outputs), sink_(species) {
    sink_.lines = &lines_;
  }

  void write_profile(ProfileFigures& p) override {
    lines_.clear();
    sink_.write_profile(p);
    outputs_.write(lines_);
  }
  void write_row(std::string_view profile_name, std::string_view what) override {
    lines_.clear();
    sink_.write_row(profile_name, what);
    outputs_.write(lines_);
  }

 private:
  RunOutputs& outputs_;
  ProfileLines lines_;
  ProfileLinesSink sink_;
};

}  // namespace assign
