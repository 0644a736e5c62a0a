// The pre-processor: converts a multi-profile database file (profile code,
// species ID, mass per record) into a compound profile file (".OBX").
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/text/console.h"

namespace prep {

// Runs the pre-processor. args[0] is the program's own path, args[1..3] are
// InputFile, SARtype and the optional OBXfile. Returns the exit status: 0
// after a complete run, 2 for every failure.
int run_tindrel(std::span<const std::string> args, common::Console& console);

// The 16 lines of the usage text, each written as one console record.
void write_usage(common::Console& console);

}  // namespace prep
