// Shared by the fuzz targets of the pre-processor's inputs: its tables and a
// database file held in memory, converted into a compound profile file kept
// in memory, on the calling thread or, for some inputs, in small pieces
// shared by two worker threads.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "in_memory.h"
#include "prep/conversion.h"
#include "prep/tables.h"

namespace fuzz {

// The compound assignment table of the whole-run targets, loaded once.
inline const prep::CompoundAssignmentTable& fixed_compound_table() {
  static const prep::CompoundAssignmentTable* const table = [] {
    auto* t = new prep::CompoundAssignmentTable;
    common::CaptureConsole console;
    t->load(reader("SPECASN.DAT", kCompoundTable), console);
    return t;
  }();
  return *table;
}

// Converts `database` with the tables given (no SAROAD table: direct mode).
// `shared`: in pieces of 256 bytes on two worker threads.
inline void convert_in_memory(const prep::CompoundAssignmentTable& compounds,
                              const prep::SaroadTable* saroad, std::string_view database,
                              bool shared, common::Console& console) {
  prep::ConversionThreads threads;
  if (shared) {
    threads.piece_bytes = 256;
    threads.workers = 2;
  } else {
    threads.workers = 0;
  }
  const auto input = reader("db.txt", database);
  const auto output = common::RecordWriter::in_memory("TMP.OBX");
  prep::Converter converter(compounds, saroad, console, threads);
  const std::int32_t profiles =
      converter.convert(*input, *output, "db.txt", saroad != nullptr ? "CA" : "NONE");
  output->close();
  if (profiles < 0) std::abort();
}

}  // namespace fuzz
