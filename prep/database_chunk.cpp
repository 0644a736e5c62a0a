#include "prep/database_chunk.h"

#include <utility>

namespace prep {

void convert_inner_profiles(DatabaseChunk& chunk, ProfileSums& sums, const std::string& file,
                            std::size_t lines_limit) {
  // Room for the lines of records of a few compounds each, taken once.
  chunk.inner_lines.reserve(lines_limit / 2);
  chunk.inner_lines.clear();
  chunk.inner_profiles = 0;
  chunk.failure.reset();
  chunk.opens = false;

  PieceRecords records(chunk.text.view(), chunk.first_line, file);
  const auto at_end = [&] { chunk.inner_begin = chunk.inner_end = records.end(); };

  if (!records.next()) return at_end();
  chunk.opens = !records.record().code.blank();
  if (!chunk.begins_profile) {
    // The leading run.
    const Name16 leading = records.record().code;
    do {
      if (!records.next()) return at_end();
    } while (records.record().code == leading);
  }
  chunk.inner_begin = records.place();

  try {
    for (;;) {
      const ChunkPlace begin = records.place();
      sums.start(records.record().code);
      const bool more = records.sum_profile(sums);
      if (!more && !chunk.ends_profile) {
        // The last profile goes on in the next piece.
        chunk.inner_end = begin;
        return;
      }
      if (sums.write(chunk.inner_lines)) ++chunk.inner_profiles;
      if (!more) {
        chunk.inner_end = records.end();
        return;
      }
      if (chunk.inner_lines.view().size() >= lines_limit) {
        chunk.inner_end = records.place();
        return;
      }
    }
  } catch (common::Failure& failure) {
    // Thrown by the joining thread in its place in the file's order.
    chunk.failure = std::move(failure);
  }
}

}  // namespace prep
