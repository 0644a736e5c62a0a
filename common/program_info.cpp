/*
 * Matches a sole argument exactly against fixed spellings and joins program name and version; size
 * two means the path plus one argument.
 */
#include "common/program_info.h"

#include "version.h"

namespace common {

InfoRequest info_request(std::span<const std::string> args) {
  if (args.size() != 2) return InfoRequest::kNone;
  if (args[1] == "--help" || args[1] == "-h") return InfoRequest::kHelp;
  if (args[1] == "--version") return InfoRequest::kVersion;
  return InfoRequest::kNone;
}

std::string version_line(std::string_view program) {
  return std::string(program) + " " + std::string(kVersion);
}

}  // namespace common
