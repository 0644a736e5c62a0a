// The delimiter modes of parse0 over the shared column-by-column scan: a
// scanner that keeps a delimiter set of its own. No program changes its set
// (both scan with the comma alone, through scan_fields); tests use this one
// to drive the general scan with other sets, and to hold scan_fields to it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "common/text/stsubs.h"

namespace common {

inline constexpr int kMaxDelimiters = 8;

// The active delimiters of a scan.
struct DelimiterSet {
  std::array<char, kMaxDelimiters> chars{};
  int count = 0;
  std::string_view active() const { return {chars.data(), static_cast<std::size_t>(count)}; }
};

// A field scanner with its own delimiter set, which starts empty and gets the
// comma at the first call that is a scan or mode -3.
class FieldScanner {
 public:
  // mode > 0: scans line into at most `mode` fields with this scanner's set,
  // as scan_fields does with the comma. -1: the first `length` characters of
  // line become the delimiter set; -2: a comma followed by them; -3: the
  // comma alone. A negative length does nothing. Other modes (0, below -3)
  // only settle the first-call set. Modes other than scans return no fields.
  Fields parse0(int mode, std::string_view line, int length) {
    if (length < 0) return {};

    if (mode == -1 || mode == -2) {
      first_call_ = false;
      if (mode == -2) {
        delimiters_.count = std::min(length, kMaxDelimiters - 1) + 1;
        delimiters_.chars[0] = ',';
        if (length == 0) return {};
        for (int j = 1; j < delimiters_.count; ++j)
          delimiters_.chars[static_cast<std::size_t>(j)] = column(line, j);
      } else {
        // A zero length leaves the set as it is (empty before any other call).
        if (length == 0) return {};
        delimiters_.count = std::min(length, kMaxDelimiters);
        for (int j = 0; j < delimiters_.count; ++j)
          delimiters_.chars[static_cast<std::size_t>(j)] = column(line, j + 1);
      }
      return {};
    }

    if (first_call_ || mode == -3) {
      first_call_ = false;
      delimiters_ = {{','}, 1};
      if (mode == -3) return {};
    }

    // Zero and modes below -3 are not actions.
    if (mode < 1) return {};
    if (delimiters_.active() == ",") return scan_fields(line, mode, length);
    return scan_fields_column_by_column(line, mode, length, delimiters_.active());
  }

 private:
  // Column i (1-based) of line; columns outside the text read as blanks.
  static char column(std::string_view line, int i) {
    if (i < 1 || static_cast<std::size_t>(i) > line.size()) return ' ';
    return line[static_cast<std::size_t>(i - 1)];
  }

  DelimiterSet delimiters_;
  bool first_call_ = true;
};

}  // namespace common
