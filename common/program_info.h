// --help (or -h) and --version, answered only when one of them is a
// program's only argument; every other argument list is the program's own
// (so "Quorvel --help in out" still takes --help as InFile).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace common {

enum class InfoRequest { kNone, kHelp, kVersion };

// args[0] is the program's own path.
InfoRequest info_request(std::span<const std::string> args);

// The --version line: "<program> <version>".
std::string version_line(std::string_view program);

}  // namespace common
