// The CSV summary of a run: five header lines, one row per profile, error
// rows, and the notes written by the closing step.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/line_io.h"

namespace assign {

class CsvSummary {
 public:
  // Creates the file (emptying an existing one) and writes the header lines.
  CsvSummary(const std::string& path, std::string_view mech_id, std::string_view in_file,
             std::string_view gspro_name);

  void write_line(std::string_view line) { file_->write(line); }
  void close() { file_->close(); }

 private:
  std::unique_ptr<common::RecordWriter> file_;
};

}  // namespace assign
