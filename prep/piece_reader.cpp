/*
 * Cuts the input into pieces of whole records, ending a piece where the profile code changes if
 * that comes soon enough. The record that shows the change is held back and opens the next piece,
 * so each read depends on the one before.
 */
#include "prep/piece_reader.h"

#include <string_view>
#include <utility>

#include "common/formats/data_file.h"
#include "prep/database_record.h"

namespace prep {

std::optional<common::Failure> PieceReader::read(DatabaseChunk& piece) {
  // Room for the most a piece holds (the reader's buffer of lines past the
  // size, a quarter more, one record held), taken once.
  piece.text.reserve(2 * bytes_ + (std::size_t{1} << 17));
  piece.text.clear();
  piece.last = false;
  piece.begins_profile = next_begins_profile_;
  piece.ends_profile = false;
  next_begins_profile_ = false;
  piece.first_line = input_.line_number() + 1;
  if (held_) {
    piece.first_line = held_line_;
    piece.text.append_line(held_record_);
    held_ = false;
  }
  try {
    input_.copy_lines(common::kPreprocessorLineWidth, piece.text, bytes_);
    if (piece.text.size() < bytes_) {
      piece.last = piece.ends_profile = true;
    } else {
      read_to_profile_end(piece);
    }
  } catch (common::Failure& failure) {
    return std::move(failure);
  }
  next_begins_profile_ = piece.ends_profile;
  return std::nullopt;
}

void PieceReader::read_to_profile_end(DatabaseChunk& piece) {
  // With bytes_ 65536 and 65600 bytes copied, reading stops at 81984, leaving ends_profile false.
  const std::size_t limit = piece.text.size() + bytes_ / 4;
  std::string_view line;
  // The copied lines are not parsed, so the first record read here sets the code.
  bool code_known = false;
  Name16 code;
  while (piece.text.size() < limit) {
    if (!input_.next_view(line, common::kPreprocessorLineWidth)) {
      piece.last = piece.ends_profile = true;
      return;
    }
    if (const ProfileRecord read = read_profile_record(line)) {
      if (code_known && !(read.record.code == code)) {
        held_record_.assign(line);
        held_line_ = input_.line_number();
        held_ = true;
        piece.ends_profile = true;
        return;
      }
      code = read.record.code;
      code_known = true;
    }
    // Lines that don't count are kept too, because line numbers are counted from first_line.
    piece.text.append_line(line);
  }
}

}  // namespace prep
