// smokeset: writes SMOKE's speciation files (GSPRO, GSCNV) for every chosen
// mechanism, run type and air-quality model in one run.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/text/console.h"
#include "smokeset/family.h"

namespace smokeset {

// Runs smokeset. args[0] is the program's own path. Exit status: 0 when
// every file is written; 1 when an input cannot be used (a table missing or
// malformed, a mechanism the tables do not hold, a gap in the data); 2 for a
// wrong command line, an output that cannot be written, or a fault of the
// program. Nothing is left in the output folder unless the status is 0.
int run_smokeset(std::span<const std::string> args, common::Console& console);
// The same with families of the caller's (a test's family made another way).
int run_smokeset(std::span<const std::string> args, common::Console& console,
                 std::vector<std::unique_ptr<Family>> families);

// The families the program knows, in the order `all` writes them.
std::vector<std::unique_ptr<Family>> make_families();

void write_usage(common::Console& console);

// gspro.<MECH>_<RUN>_<FAMILY>.<AQM>[.<date>].txt (and gscnv.).
std::string output_name(std::string_view kind, const Run& run, std::string_view family,
                        const std::optional<std::string>& date);

}  // namespace smokeset
