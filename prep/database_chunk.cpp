/*
 * Sums the profiles that lie wholly inside one piece and marks where that stretch begins and ends.
 * A worker passes over the leading run if it continues an earlier profile, then alternates between
 * filling the sums and writing them to inner_lines. Text, first_line and both profile flags must
 * be set beforehand.
 */
#include "prep/database_chunk.h"

#include "common/data_file.h"

namespace prep {

bool next_profile_record(common::TextLines& lines, std::string_view& line, DatabaseRecord& record) {
  for (;;) {
    if (!lines.next_view(line, common::kPreprocessorLineWidth)) return false;
    if (!line.empty() && line[0] == '!') continue;
    record = read_database_record(line);
    if (record.code.length() != 0) return true;
  }
}

void convert_inner_profiles(DatabaseChunk& chunk, ProfileSums& sums, const std::string& file,
                            std::size_t lines_limit) {
  // Room for the lines of records of a few compounds each, taken once.
  chunk.inner_lines.reserve(lines_limit / 2);
  chunk.inner_lines.clear();
  chunk.inner_profiles = 0;
  chunk.failure.reset();
  chunk.opens = false;

  const std::string_view text = chunk.text.view();
  common::TextLines lines(text);
  std::string_view line;
  DatabaseRecord record;
  // The place of the line last read, and of the piece's end.
  const auto here = [&] {
    // line_number() counts from one: with first_line 101, the third line is 103, and at_end gives
    // 104 after it.
    return ChunkPlace{static_cast<std::size_t>(line.data() - text.data()),
                      chunk.first_line + lines.line_number() - 1};
  };
  const auto at_end = [&] {
    chunk.inner_begin = chunk.inner_end = {text.size(), chunk.first_line + lines.line_number()};
  };

  if (!next_profile_record(lines, line, record)) return at_end();
  chunk.opens = !record.code.blank();
  if (!chunk.begins_profile) {
    // The leading run.
    const Name16 leading = record.code;
    do {
      // When the leading run fills the piece, the inner range is empty.
      if (!next_profile_record(lines, line, record)) return at_end();
    } while (record.code == leading);
  }
  chunk.inner_begin = here();

  for (;;) {
    const ChunkPlace begin = here();
    sums.start(record.code);
    bool more = true;
    do {
      if (adds_mass(record)) {
        const RecordFault fault = sums.add(record.species_id, record.mass.value);
        if (fault != RecordFault::kNone) {
          // The next record has not been read yet, so here() still gives the faulty line.
          chunk.failure = record_failure(fault, record.species_id, sums, file, here().line, line);
          return;
        }
      }
      // The record that ends this loop already belongs to the next profile, which starts from it
      // without another read.
      more = next_profile_record(lines, line, record);
    } while (more && record.code == sums.code());
    if (!more && !chunk.ends_profile) {
      // The last profile goes on in the next piece.
      chunk.inner_end = begin;
      return;
    }
    if (sums.write(chunk.inner_lines)) ++chunk.inner_profiles;
    if (!more) {
      chunk.inner_end = {text.size(), chunk.first_line + lines.line_number()};
      return;
    }
    if (chunk.inner_lines.view().size() >= lines_limit) {
      chunk.inner_end = here();
      return;
    }
  }
}

}  // namespace prep
