// --help (or -h) and --version, answered only when one of them is a
// program's only argument; every other argument list is the program's own
// (so "Quorvel --help in out" still takes --help as InFile).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/text/console.h"

namespace common {

// args[0] is the program's own path. A lone --help or -h writes the usage
// text, a lone --version the line "<program> <version>"; returns true when it
// answered (the run then ends with status 0), false when the arguments are
// the program's own.
bool answer_info_request(std::span<const std::string> args, std::string_view program,
                         Console& console, void (*write_usage)(Console&));

}  // namespace common
