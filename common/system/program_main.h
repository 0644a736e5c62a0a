// What every program does around its run: the process is made safe to write
// from before anything else happens, and running out of memory ends the
// program with one line and status 2.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/text/console.h"

namespace common {

using RunFunction = int (*)(std::span<const std::string> args, Console& console);

// A program's main: prepares the process (prepare_process, binary standard
// streams), runs `run` with the command line on the standard console, and
// returns its exit status (2 when the console could not be written or memory
// ran out).
int program_main(std::string_view program, int argc, char** argv, RunFunction run);

}  // namespace common
