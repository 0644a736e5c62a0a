// The GSPRO file: one line per model species of each finished profile,
// "profile,TOG,species,split factor,1.0,mass fraction".
#pragma once

#include <array>
#include <memory>
#include <string>

#include "assign/model_species.h"
#include "assign/profile.h"
#include "common/line_io.h"

namespace assign {

class GsproWriter {
 public:
  // Creates the file (emptying an existing one).
  explicit GsproWriter(const std::string& path) : file_(common::RecordWriter::create(path)) {}

  // Writes the lines of a finished profile: its species list, then the inert
  // (NROG) and non-volatile (NVOL) lines when nonzero, the unassigned (NOASN)
  // and unknown (UNKN) lines when positive. Returns the number of lines.
  int write_profile(const ProfileFigures& p, const ModelSpeciesTable& species);
  void close() { file_->close(); }

  // Room for "profile,TOG,": a name of at most 16 characters and five more,
  // rounded up for whole-block copies.
  static constexpr std::size_t kPrefixRoom = 32;
  static_assert(kPrefixRoom >= common::Name16::width() + 5);

 private:
  std::unique_ptr<common::RecordWriter> file_;
  std::array<char, kPrefixRoom> prefix_{};  // "profile,TOG," of the profile being written
};

}  // namespace assign
