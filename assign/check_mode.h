// Quorvel --check MechID [InFile]: reads the mechanism's files (and InFile)
// as a run would, writes nothing, and lists with file and line the slips a
// run would pass over in silence:
// - in the model species and mechanism assignment files, a number written
//   without its decimal point where the field implies decimals (F7.2 reads
//   5812 as 58.12 and a yield of 1 as 0.01), and text across the edge of a
//   field's columns;
// - in InFile and the composition files it names, a profile name that comes
//   back after other profiles (the GSPRO file would hold that profile
//   twice), a compound line a run skips (its first field empty), a mass that
//   cannot be read and a composition file that cannot be opened (where a run
//   would stop); for an "INPUT=" line, Tindrel --check on the line's words.
// Mechanism files that a run could not load end the check with the run's
// messages and status. Otherwise the status is 0 when nothing was found, 1
// when slips were listed (or a Tindrel check found some or failed).
#pragma once

#include <span>
#include <string>

#include "assign/run_program.h"
#include "common/system/run_end.h"
#include "common/text/console.h"

namespace assign {

// args[0] is the program, args[1] "--check".
common::ExitStatus run_check(std::span<const std::string> args, common::Console& console,
                             const ProgramRunner& runner);

}  // namespace assign
