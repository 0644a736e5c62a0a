// The shape the data files of both programs share: lines read to a fixed
// width, a free header section ended by a line that begins with a point, then
// data lines, among which a line beginning with a blank or "!" is a comment.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/text/line_reader.h"

namespace common {

// Width to which the assigner reads every line of its input files.
inline constexpr std::size_t kAssignerLineWidth = 250;
// Width to which the pre-processor reads every line of its input files.
inline constexpr std::size_t kPreprocessorLineWidth = 255;
// Columns of a free-form data line that are split into fields.
inline constexpr int kFieldScanColumns = 80;

// A line that is empty (all blanks once padded) or begins with a blank or "!".
inline bool is_comment_line(std::string_view line) {
  return line.empty() || line[0] == ' ' || line[0] == '!';
}

// A line that begins with a point: the end of a header section, and between
// profiles of a compound profile file a separator.
inline bool begins_with_point(std::string_view line) {
  return !line.empty() && line[0] == '.';
}

// Reads lines, `width` columns of each, up to and including the first that
// begins with a point (passing over the lines before it in one scan of the
// read buffer), or the first for which ends_header holds. Returns false when
// the file ends first.
bool skip_header_section(LineReader& file, std::size_t width);
bool skip_header_section(LineReader& file, std::size_t width,
                         bool (*ends_header)(std::string_view));

}  // namespace common
