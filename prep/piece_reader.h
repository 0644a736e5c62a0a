// The pieces of the database file, read in turn by the thread that reads it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "common/system/failure.h"
#include "common/text/line_reader.h"
#include "prep/database_chunk.h"

namespace prep {

class PieceReader {
 public:
  PieceReader(common::LineReader& input, std::size_t bytes) : input_(input), bytes_(bytes) {}

  // Reads the next piece: whole records until it holds `bytes`, then on to
  // the end of the profile in progress when that comes within a quarter as
  // many more, or until the file ends. A read that fails leaves the piece
  // with the records before it and is returned, to be thrown once they have
  // been converted.
  std::optional<common::Failure> read(DatabaseChunk& piece);

 private:
  // Records up to the last one of the profile in progress, unless the piece
  // would grow by more than a quarter first. The record that begins the
  // next profile is held for the next piece.
  void read_to_profile_end(DatabaseChunk& piece);

  common::LineReader& input_;
  std::size_t bytes_;
  bool next_begins_profile_ = true;  // the file's first record begins a profile
  bool held_ = false;
  std::string held_record_;  // the next piece's first record, already read
  std::size_t held_line_ = 0;
};

}  // namespace prep
