#include "assign/profile_output.h"

namespace assign {
namespace {

// Short runs keep to one thread: starting a second one pays only once a
// run writes many profiles.
constexpr int kProfilesBeforeThread = 64;

}  // namespace

ProfileOutput::ProfileOutput(GsproWriter& gspro, CsvSummary& csv, const ModelSpeciesTable& species)
    : gspro_(gspro),
      csv_(csv),
      species_(species),
      handed_over_([this](ProfileFigures& p) { write_now(p); }) {}

void ProfileOutput::write_now(ProfileFigures& p) {
  p.asns = gspro_.write_profile(p, species_);
  csv_.write_profile_row(p);
}

void ProfileOutput::write_profile(ProfileFigures& p) {
  if (!handed_over_.started()) {
    // Tried once: after the run's first profiles. Without a second thread
    // the profiles are written here.
    if (written_here_ == kProfilesBeforeThread) handed_over_.start();
    if (!handed_over_.started()) {
      if (written_here_ <= kProfilesBeforeThread) ++written_here_;
      write_now(p);
      return;
    }
  }
  handed_over_.hand_over([&](ProfileFigures& slot) { slot = p; });
}

void ProfileOutput::write_row(std::string_view profile_name, std::string_view what) {
  handed_over_.settle();
  csv_.write_error_row(profile_name, what);
}

void ProfileOutput::finish() {
  handed_over_.finish();
}

}  // namespace assign
