// What the check modes of both programs share: the slips of a fixed-column
// record, and the list of slips found, each with its file and line.
//
// A fixed-column field is read by its columns alone, so two slips go
// unnoticed by a run: a number written without its decimal point where the
// field's descriptor implies decimals (F7.2 reads 5812 as 58.12 and 1 as
// 0.01), and text that runs across a field's edge (the columns past it belong
// to the next field or are not read at all).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "common/text/console.h"

namespace common {

// A field of a record layout, as the check looks at it.
struct CheckedField {
  std::string_view name;  // what it holds, e.g. "molecular weight"
  std::size_t first = 0;  // its first column, 0-based
  std::size_t width = 0;
  int decimals = -1;  // the d of an Fw.d field; -1 for text and integer fields
};

// Collects the slips found: each written at once to standard output as one
// record "file:line: text", counted for the closing line.
class SlipList {
 public:
  explicit SlipList(Console& console) : console_(console) {}
  void add(std::string_view file, std::size_t line, std::string_view text);
  std::size_t count() const { return count_; }
  // The closing line: "No slips found in ..." or "<n> slip(s) found in ...".
  void finish(std::string_view checked);

 private:
  Console& console_;
  std::size_t count_ = 0;
};

// The slips of one record read with `fields` (in column order; the columns
// between and after them are not read), each added to `slips` at `file` and
// `line`.
void check_fixed_fields(std::string_view record, std::span<const CheckedField> fields,
                        std::string_view file, std::size_t line, SlipList& slips);

// The text of a record as a slip quotes it: unsafe bytes escaped (as
// describe() shows a line).
std::string quoted(std::string_view text);

}  // namespace common
