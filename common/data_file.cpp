/*
 * Passes over lines read at `width` until the caller's predicate accepts one; false if none does.
 */
#include "common/data_file.h"

#include <string>

namespace common {

bool skip_header_section(LineReader& file, std::size_t width,
                         bool (*ends_header)(std::string_view)) {
  std::string line;
  while (file.next(line, width)) {
    if (ends_header(line)) return true;
  }
  return false;
}

}  // namespace common
