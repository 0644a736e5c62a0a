// The CSV summary of a run: five header lines, one row per profile, error
// rows, and the notes written by the closing step.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "assign/mixtures.h"
#include "assign/profile.h"
#include "common/text/record_writer.h"

namespace assign {

class CsvSummary {
 public:
  // Creates the file (emptying an existing one) and writes the header lines.
  CsvSummary(const std::string& path, std::string_view mech_id, std::string_view in_file,
             std::string_view gspro_name);
  // The same on a writer already made (say, one that keeps its records in
  // memory).
  CsvSummary(std::unique_ptr<common::RecordWriter> file, std::string_view mech_id,
             std::string_view in_file, std::string_view gspro_name);

  // A finished profile's row: name and Msg field, seven figures, two counts.
  static std::string profile_row(const ProfileFigures& p);
  // Rows made by profile_row and error_row (ProfileLines), each ended by CR
  // LF, `profile_rows` of them profile rows.
  void write_rows(std::string_view rows, int profile_rows) {
    file_->write_records(rows);
    profiles_output_ += profile_rows;
  }
  // "name,Error", "name,Not found: compound", "name,No mass".
  static std::string error_row(std::string_view profile_name, std::string_view what);
  // Notes [a] to [d], as far as the mixtures call for them.
  void write_notes(const Mixtures& mixtures);
  void close() { file_->close(); }
  void close_unnamed() { file_->close_unnamed(); }
  void name() { file_->name(); }
  void leave_unnamed() { file_->leave_unnamed(); }

  int profiles_output() const { return profiles_output_; }

 private:
  std::unique_ptr<common::RecordWriter> file_;
  int profiles_output_ = 0;
};

}  // namespace assign
