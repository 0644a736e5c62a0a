// What profiles add to the outputs, on one road whichever thread assigned
// them: a ProfileLinesSink fills a ProfileLines record (the GSPRO lines and
// the CSV rows, made as the files take them), and RunOutputs::write writes
// it. The main thread writes each profile's record at once (ProfileOutput);
// a worker of the pool fills one record for a job of profiles, which the
// delivering thread writes in the order read.
#pragma once

#include <string_view>

#include "assign/csv_summary.h"
#include "assign/gspro_writer.h"
#include "assign/model_species.h"
#include "assign/profile.h"
#include "assign/profile_assigner.h"
#include "common/text/output_block.h"

namespace assign {

// One field per output file: adding an output is a field here, the line
// that fills it in ProfileLinesSink, and its entry in RunOutputs (made,
// written, closed).
struct ProfileLines {
  common::RecordBuffer gspro;  // GSPRO lines
  common::RecordBuffer csv;    // CSV rows
  int profile_rows = 0;        // profile rows among the CSV rows (error rows are not)

  void clear() {
    gspro.clear();
    csv.clear();
    profile_rows = 0;
  }
};

class ProfileLinesSink : public ProfileSink {
 public:
  explicit ProfileLinesSink(const ModelSpeciesTable& species) : species_(species) {}

  void write_profile(ProfileFigures& p) override {
    p.asns = put_gspro_lines(p, species_, lines->gspro);
    lines->csv.write(CsvSummary::profile_row(p));
    ++lines->profile_rows;
  }
  void write_row(std::string_view profile_name, std::string_view what) override {
    lines->csv.write(CsvSummary::error_row(profile_name, what));
  }

  ProfileLines* lines = nullptr;  // where the next profile's lines go

 private:
  const ModelSpeciesTable& species_;
};

}  // namespace assign
