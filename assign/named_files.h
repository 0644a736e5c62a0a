// The files a primary input names, found before the run writes anything: the
// composition files of its profile lines and the argument texts of its
// "INPUT=" lines. Only the primary input is read, with the grammar of the
// input walk: once a profile line has named a file, or an "INPUT=" line has
// run, reading comes back to the primary input between profiles whatever that
// file holds, so the nested files need not be read.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "assign/parameter_line.h"
#include "common/text/line_reader.h"

namespace assign {

// What a visit tells the walk: read on, or end here (a clash found, the
// walk no longer wanted), with no visit after it.
enum class Visit { kGoOn, kEnd };

struct NamedFileVisitor {
  std::function<Visit(std::string_view file_name)> composition_file;
  std::function<Visit(std::string_view argument_text)> input_line;
  // A line that gives a file name no file can have (ParameterLine's
  // unnameable), in place of the visit above; `line_start`: the byte where
  // the line begins in the file.
  std::function<Visit(std::string_view name, std::uint64_t line_start)> unnameable;
};

// Walks `primary` from its start; `emc` says it is a single-profile ".EMC"
// input. Returns kEnd when a visit ended the walk.
Visit scan_named_files(common::LineReader& primary, bool emc, const NamedFileVisitor& visit);

// How a large parameter file is read in pieces on several threads.
struct ScanShape {
  // The size of the pieces (0: a quarter of the file per worker, at least
  // 1 MB); a file of fewer than four pieces is read on one thread.
  std::uint64_t piece = 0;
  // Worker threads (0: common::pool_workers()).
  int workers = 0;
  // Once it holds, no further piece is begun and no more visits are made
  // (the walk ends as if at the end of the file).
  const std::atomic<bool>* stop = nullptr;
};

// The same for the file `path` (nothing when it cannot be opened). A large
// parameter file is read in pieces on several threads; the visits come in
// the order of the lines all the same, on one thread at a time. A visit that
// ends the walk ends it in its place; what a visit or a read throws ends it
// too and is thrown here.
Visit scan_named_files(const std::string& path, bool emc, const NamedFileVisitor& visit,
                       const ScanShape& shape = {});

}  // namespace assign
