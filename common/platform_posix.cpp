/*
 * Calls the C library directly, since POSIX takes file names and arguments as plain bytes.
 */
#include <cerrno>
#include <cstdio>
#include <string>

#include "common/platform.h"

namespace common {

std::FILE* open_file(const std::string& path, const char* mode) {
  // "e": close-on-exec.
  return std::fopen(path.c_str(), (std::string(mode) + "e").c_str());
}

int remove_file(const std::string& path) {
  return std::remove(path.c_str()) == 0 ? 0 : errno;
}

// POSIX streams treat text and binary alike, so there is no mode to switch.
void binary_standard_streams() {}

std::vector<std::string> program_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace common
