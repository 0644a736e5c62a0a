#include "assign/named_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/data_file.h"
#include "common/ordered_pool.h"
#include "common/profile_file.h"
#include "common/thread_counts.h"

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
void scan_from(common::LineReader& primary, std::uint64_t stop, const NamedFileVisitor& visit) {
  std::string_view line;
  while (primary.next_view(line, common::kAssignerLineWidth)) {
    const ParameterLine p = classify_parameter_line(line, true);
    switch (p.kind) {
      case ParameterLineKind::kSeparator:
        if (primary.record_start() >= stop) return;
        continue;
      case ParameterLineKind::kComment:
      case ParameterLineKind::kHeader:
        continue;
      case ParameterLineKind::kInput:
        if (!p.unnameable.empty()) {
          visit.unnameable(p.unnameable, primary.record_start());
        } else {
          visit.input_line(p.argument_text);
        }
        continue;
      case ParameterLineKind::kProfile:
        break;
    }
    if (p.names_file()) {
      if (!p.unnameable.empty()) {
        visit.unnameable(p.unnameable, primary.record_start());
      } else {
        visit.composition_file(p.profile.file_name);
      }
    } else if (!skip_to_point(primary) || primary.record_start() >= stop) {
      return;  // a profile given inline, to its separator line
    }
  }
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
  };
  keep.input_line = [&](std::string_view text) {
    piece.named.push_back({Piece::Named::kInputLine, std::string(text)});
  };
  keep.unnameable = [&](std::string_view name, std::uint64_t at) {
    piece.named.push_back({Piece::Named::kUnnameable, std::string(name), at});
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

void scan_named_files(common::LineReader& primary, bool emc, const NamedFileVisitor& visit) {
  // A ".EMC" input begins with a header section and one profile.
  if (emc && !(skip_to_point(primary) && skip_to_point(primary))) return;
  scan_from(primary, UINT64_MAX, visit);
}

void scan_named_files(const std::string& path, bool emc, const NamedFileVisitor& visit,
                      const ScanShape& shape) {
  const auto primary = common::LineReader::open(path);
  if (!primary) return;
  const std::uint64_t size = primary->size();
  const int workers = shape.workers > 0 ? shape.workers : std::max(common::pool_workers(), 1);
  const std::uint64_t piece_size =
      shape.piece != 0
          ? shape.piece
          : std::max<std::uint64_t>(1024 * 1024, size / (4 * static_cast<std::uint64_t>(workers)));
  if (emc || size < 4 * piece_size || common::run_thread_counts().threads < 2) {
    scan_named_files(*primary, emc, visit);
    return;
  }
  const auto stopped = [&shape] { return shape.stop != nullptr && shape.stop->load(); };
  common::OrderedPool<Piece> pool([](Piece& p, int) { scan_piece(p); },
                                  [&](Piece& p) {
                                    if (stopped()) return;
                                    for (const Piece::Named& n : p.named) {
                                      switch (n.kind) {
                                        case Piece::Named::kCompositionFile:
                                          visit.composition_file(n.text);
                                          break;
                                        case Piece::Named::kInputLine:
                                          visit.input_line(n.text);
                                          break;
                                        case Piece::Named::kUnnameable:
                                          visit.unnameable(n.text, n.at);
                                          break;
                                      }
                                    }
                                  });
  if (!pool.start(workers, 2 * static_cast<std::size_t>(workers))) {
    scan_named_files(*primary, emc, visit);
    return;
  }
  for (std::uint64_t begin = 0; begin < size && !stopped(); begin += piece_size) {
    Piece& p = pool.next_slot();
    p.path = path;
    p.begin = begin;
    p.end = std::min(size, begin + piece_size) == size ? UINT64_MAX : begin + piece_size;
    pool.submit();
  }
  pool.finish();
}

}  // namespace assign
