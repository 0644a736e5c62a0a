#include "assign/named_files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/formats/data_file.h"
#include "common/formats/profile_file.h"
#include "common/system/ordered_pool.h"
#include "common/system/thread_counts.h"

namespace assign {
namespace {

// Reads up to and including the next line that begins with "."; false at the
// end of the file.
bool skip_to_point(common::LineReader& file) {
  return common::skip_header_section(file, common::kAssignerLineWidth);
}

}  // namespace

namespace {

// The lines of `primary` from where it stands (between profiles) to its end,
// or up to and including the first line beginning with "." that begins at
// or past byte `stop`: after such a line, reading is between profiles, where
// the next piece of the file begins.
// Returns kEnd when a visit ended the walk.
Visit scan_from(common::LineReader& primary, std::uint64_t stop, const NamedFileVisitor& visit) {
  std::string_view line;
  while (primary.next_view(line, common::kAssignerLineWidth)) {
    const ParameterLine p = classify_parameter_line(line, true);
    switch (p.kind) {
      case ParameterLineKind::kSeparator:
        if (primary.record_start() >= stop) return Visit::kGoOn;
        continue;
      case ParameterLineKind::kComment:
      case ParameterLineKind::kHeader:
        continue;
      case ParameterLineKind::kInput:
        if ((p.unnameable.empty()
                 ? visit.input_line(p.argument_text)
                 : visit.unnameable(p.unnameable, primary.record_start())) == Visit::kEnd)
          return Visit::kEnd;
        continue;
      case ParameterLineKind::kProfile:
        break;
    }
    if (p.names_file()) {
      if ((p.unnameable.empty()
               ? visit.composition_file(p.profile.file_name)
               : visit.unnameable(p.unnameable, primary.record_start())) == Visit::kEnd)
        return Visit::kEnd;
    } else if (!skip_to_point(primary) || primary.record_start() >= stop) {
      return Visit::kGoOn;  // a profile given inline, to its separator line
    }
  }
  return Visit::kGoOn;
}

// One piece of a parameter file read on a thread of the pool, and what its
// lines name, in order.
struct Piece {
  std::string path;
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  struct Named {
    enum Kind { kCompositionFile, kInputLine, kUnnameable } kind;
    std::string text;
    std::uint64_t at = 0;  // kUnnameable: where its line begins in the file
  };
  std::vector<Named> named;
};

// The piece's lines from the first that follows a line beginning with "."
// that begins at or past `begin` (the lines before are the piece before's):
// there, reading is between profiles. The first piece begins at the file's
// start, where reading is between profiles too.
void scan_piece(Piece& piece) {
  piece.named.clear();
  NamedFileVisitor keep;
  keep.composition_file = [&](std::string_view name) {
    piece.named.push_back({Piece::Named::kCompositionFile, std::string(name)});
    return Visit::kGoOn;
  };
  keep.input_line = [&](std::string_view text) {
    piece.named.push_back({Piece::Named::kInputLine, std::string(text)});
    return Visit::kGoOn;
  };
  keep.unnameable = [&](std::string_view name, std::uint64_t at) {
    piece.named.push_back({Piece::Named::kUnnameable, std::string(name), at});
    return Visit::kGoOn;
  };
  // From the byte before the piece: the record read there ends at or after
  // it, so the next one begins at the piece's first line start.
  const auto primary =
      common::LineReader::open_at(piece.path, piece.begin == 0 ? 0 : piece.begin - 1);
  if (!primary) throw common::Failure::io("cannot read", piece.path, std::strerror(errno));
  if (piece.begin > 0) {
    std::string_view line;
    if (!primary->next_view(line, common::kAssignerLineWidth)) return;
    if (!skip_to_point(*primary) || primary->record_start() >= piece.end) return;
  }
  scan_from(*primary, piece.end, keep);
}

}  // namespace

Visit scan_named_files(common::LineReader& primary, bool emc, const NamedFileVisitor& visit) {
  // A ".EMC" input begins with a header section and one profile.
  if (emc && !(skip_to_point(primary) && skip_to_point(primary))) return Visit::kGoOn;
  return scan_from(primary, UINT64_MAX, visit);
}

Visit scan_named_files(const std::string& path, bool emc, const NamedFileVisitor& visit,
                       const ScanShape& shape) {
  const auto primary = common::LineReader::open(path);
  if (!primary) return Visit::kGoOn;
  const std::uint64_t size = primary->size();
  const int workers = shape.workers > 0 ? shape.workers : std::max(common::pool_workers(), 1);
  const std::uint64_t piece_size =
      shape.piece != 0
          ? shape.piece
          : std::max<std::uint64_t>(1024 * 1024, size / (4 * static_cast<std::uint64_t>(workers)));
  if (emc || size < 4 * piece_size || common::run_thread_counts().threads < 2)
    return scan_named_files(*primary, emc, visit);
  // Set by the delivering thread when a visit ends the walk.
  std::atomic<bool> ended{false};
  const auto stopped = [&] {
    return ended.load() || (shape.stop != nullptr && shape.stop->load());
  };
  const auto visit_named = [&visit](const Piece::Named& n) {
    switch (n.kind) {
      case Piece::Named::kCompositionFile:
        return visit.composition_file(n.text);
      case Piece::Named::kInputLine:
        return visit.input_line(n.text);
      case Piece::Named::kUnnameable:
        break;
    }
    return visit.unnameable(n.text, n.at);
  };
  common::OrderedPool<Piece> pool(
      [&](Piece& p, int) {
        if (!ended.load()) scan_piece(p);  // a piece past the end is never visited
      },
      [&](Piece& p) {
        if (stopped()) return;
        for (const Piece::Named& n : p.named) {
          if (visit_named(n) == Visit::kEnd) {
            ended = true;
            return;
          }
        }
      });
  if (!pool.start(workers, 2 * static_cast<std::size_t>(workers)))
    return scan_named_files(*primary, emc, visit);
  try {
    for (std::uint64_t begin = 0; begin < size && !stopped(); begin += piece_size) {
      Piece& p = pool.next_slot();
      p.path = path;
      p.begin = begin;
      p.end = std::min(size, begin + piece_size) == size ? UINT64_MAX : begin + piece_size;
      pool.submit();
    }
    pool.finish();
  } catch (...) {
    // The pool throws the first failure in the order of the pieces: one
    // after the visit that ended the walk is past its end, never reached.
    if (!ended) throw;
  }
  return ended ? Visit::kEnd : Visit::kGoOn;
}

}  // namespace assign
