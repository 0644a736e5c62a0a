// The assigner: turns compound speciation profiles into profiles of one
// mechanism's model species (GSPRO file and CSV summary).
#pragma once

#include <span>
#include <string>

#include "assign/pool_shape.h"
#include "assign/run_program.h"
#include "common/text/console.h"

namespace assign {

// Runs the assigner. args[0] is the program's own path, args[1..3] are
// InFile, MechID and OutFile. Returns the exit status.
int run_quorvel(std::span<const std::string> args, common::Console& console);
// The same, starting the pre-processor through `runner`, with the profiles
// shared out to threads as `shape` says.
int run_quorvel(std::span<const std::string> args, common::Console& console,
                const ProgramRunner& runner, const PoolShape& shape = {});

}  // namespace assign
