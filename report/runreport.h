// The report program: reads a run's CSV summary and GSPRO file (and,
// optionally, the mechanism's model species file) and writes one
// self-contained HTML page about the run.
#pragma once

#include <span>
#include <string>

#include "common/text/console.h"

namespace report {

// Runs the program on its arguments (args[0] is the program name). Returns
// the exit status: 0 when the page was written; 1 when an input cannot be
// opened or is not what it should be (the message names the file and line);
// 2 for missing arguments (with the usage text) or an output failure.
int run_runreport(std::span<const std::string> args, common::Console& console);

// The usage text, one record per line.
void write_usage(common::Console& console);

}  // namespace report
