/*
 * Answers a command line that only asks for help or the version, and tells the caller by its
 * result whether it did.
 */
#include "common/system/program_info.h"

#include "version.h"

namespace common {
namespace {

// The --version line: "<program> <version>".
std::string version_line(std::string_view program) {
  return std::string(program) + " " + std::string(kVersion);
}

}  // namespace

bool answer_info_request(std::span<const std::string> args, std::string_view program,
                         Console& console, void (*write_usage)(Console&)) {
  // The program name is args[0], so an option counts only when it stands alone.
  if (args.size() != 2) return false;
  if (args[1] == "--help" || args[1] == "-h") {
    write_usage(console);
    return true;
  }
  if (args[1] == "--version") {
    console.out(version_line(program));
    return true;
  }
  return false;
}

}  // namespace common
