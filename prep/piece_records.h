// The records of a piece of the database file, read in file order by the
// worker that converts the piece's inner profiles and by the thread that
// joins the pieces: both read them, and sum a profile's records, here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/formats/data_file.h"
#include "common/text/text_lines.h"
#include "prep/database_record.h"
#include "prep/profile_sums.h"
#include "prep/record_failure.h"

namespace prep {

// A place in a piece: the offset of a line in its text and that line's
// number in the file.
struct ChunkPlace {
  std::size_t offset = 0;
  std::size_t line = 0;
};

class PieceRecords {
 public:
  // The records of `text`, whose first line is line `first_line` of `file`
  // (named in a failure's location).
  PieceRecords(std::string_view text, std::size_t first_line, const std::string& file)
      : text_(text), lines_(text), first_line_(first_line), file_(file) {}

  // Reads the next record of a profile (read_profile_record's rule). False
  // at the end of the text.
  bool next(bool before_first_profile = false) {
    while (lines_.next_view(line_, common::kPreprocessorLineWidth)) {
      if (const ProfileRecord read = read_profile_record(line_, before_first_profile)) {
        record_ = read.record;
        return true;
      }
    }
    return false;
  }

  const DatabaseRecord& record() const { return record_; }
  // Where the record last read stands.
  ChunkPlace place() const {
    return {static_cast<std::size_t>(line_.data() - text_.data()),
            first_line_ + lines_.line_number() - 1};
  }
  // The end of the text.
  ChunkPlace end() const { return {text_.size(), first_line_ + lines_.line_number()}; }

  // Adds the record last read, and the records after it while their code is
  // that of the profile in `sums`, to the profile, one addition per record in
  // record order. Returns true when it stopped at a record of another code
  // (the one last read), false at the end of the text. A record that ends
  // the run throws its Failure (record_failure), with its place.
  bool sum_profile(ProfileSums& sums) {
    do {
      if (adds_mass(record_)) {
        const RecordFault fault = sums.add(record_.species_id, record_.mass.value);
        if (fault != RecordFault::kNone)
          throw record_failure(fault, record_.species_id, sums, file_, place().line, line_);
      }
      if (!next()) return false;
    } while (record_.code == sums.code());
    return true;
  }

 private:
  std::string_view text_;
  common::TextLines lines_;
  std::size_t first_line_;
  const std::string& file_;
  std::string_view line_;
  DatabaseRecord record_;  // the record last read
};

}  // namespace prep
