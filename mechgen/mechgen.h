// The converter: writes the files of one mechanism of EPA's SPECIATE mapping
// in the formats Quorvel and Tindrel read.
#pragma once

#include <span>
#include <string>

#include "common/text/console.h"

namespace mechgen {

// Runs the converter. args[0] is the program's own path. Returns the exit
// status: 0 when the files are written (species that could not be expressed
// are reported on standard output), 1 when an input cannot be used, 2 for a
// wrong command line or a file that cannot be written.
int run_mechgen(std::span<const std::string> args, common::Console& console);

void write_usage(common::Console& console);

}  // namespace mechgen
