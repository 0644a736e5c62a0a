// Tindrel --check InputFile SARtype: reads the tables and the database file
// as a run would, writes nothing, and lists with file and line the slips a
// run would pass over in silence:
// - in "SPECASN.DAT", a fraction written without its decimal point (the
//   field implies 8 decimals: 1 reads as 1E-8) and text across the edge of
//   the UID, compound or fraction columns;
// - in the SAROAD table, a line with a code and no UID (a run drops it);
// - in the database file, a record a run skips (a mass it cannot read, or no
//   species ID), a profile code that comes back after other profiles (the
//   output would hold that profile twice), and a species ID without an
//   assignment (where a run would stop).
// A table that a run could not load ends the check with the run's messages
// and status 2. Otherwise the status is 0 when nothing was found, 1 when
// slips were listed.
#pragma once

#include <span>
#include <string>

#include "common/system/run_end.h"
#include "common/text/console.h"

namespace prep {

// args[0] is the program, args[1] "--check".
common::ExitStatus run_check(std::span<const std::string> args, common::Console& console);

}  // namespace prep
