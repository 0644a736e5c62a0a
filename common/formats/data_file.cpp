/*
 * Leaves the reader just past the line that ends a header, found by its leading point or by the
 * caller's test.
 */
#include "common/formats/data_file.h"

#include <string_view>

namespace common {

bool skip_header_section(LineReader& file, std::size_t width) {
  return file.skip_past_line_beginning_with('.', width);
}

bool skip_header_section(LineReader& file, std::size_t width,
                         bool (*ends_header)(std::string_view)) {
  std::string_view line;
  while (file.next_view(line, width)) {
    if (ends_header(line)) return true;
  }
  return false;
}

}  // namespace common
