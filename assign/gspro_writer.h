// The GSPRO file: one line per model species of each finished profile,
// "profile,TOG,species,split factor,1.0,mass fraction".
#pragma once

#include <array>
#include <memory>
#include <string>

#include "assign/model_species.h"
#include "assign/profile.h"
#include "common/text/output_block.h"
#include "common/text/record_writer.h"

namespace assign {

// The GSPRO lines of a finished profile, built in place in `out` (a
// RecordBuffer, for the writer to take): its species
// list, then the inert (NROG) and non-volatile (NVOL) lines when nonzero, the
// unassigned (NOASN) and unknown (UNKN) lines when positive. Returns the
// number of lines.
template <class Records>
int put_gspro_lines(const ProfileFigures& p, const ModelSpeciesTable& species, Records& out);

class GsproWriter {
 public:
  // Creates the file (emptying an existing one). Its lines are written by
  // the thread that writes them: in a long run, the pool's delivering thread.
  explicit GsproWriter(const std::string& path)
      : file_(common::RecordWriter::create_named_at_close(path)) {}
  // The same on a writer already made (say, one that keeps its records in
  // memory).
  explicit GsproWriter(std::unique_ptr<common::RecordWriter> file) : file_(std::move(file)) {}

  // Lines built by put_gspro_lines (ProfileLines).
  void write_lines(std::string_view lines) { file_->write_records(lines); }
  void close() { file_->close(); }
  void close_unnamed() { file_->close_unnamed(); }
  void name() { file_->name(); }
  void leave_unnamed() { file_->leave_unnamed(); }

 private:
  std::unique_ptr<common::RecordWriter> file_;
};

}  // namespace assign
