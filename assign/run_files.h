// No file is both read and written by one run of the assigner. The files it
// reads (the mechanism files, InFile, composition files, the pre-processor's
// tables and database files) and the files it writes (the GSPRO file, the CSV
// summary, the pre-processor's output) are compared as files, not by name. A
// clash is refused with one message and status 2 before anything is written
// or deleted.
#pragma once

#include <string>
#include <string_view>

#include "assign/run_names.h"
#include "common/file_set.h"
#include "common/line_io.h"

namespace assign {

struct RunFiles {
  common::FileSet inputs;   // the mechanism files and InFile
  common::FileSet outputs;  // the GSPRO file and the CSV summary, once created
};

// Writes the refusal for `name` and ends the run with status 2.
[[noreturn]] void refuse_clash(std::string_view name, common::Console& console);

// Before the output files are created: neither may be one of the run's
// inputs, and none of the files that InFile names may be one of the outputs
// (the composition files, and the files of its "INPUT=" lines, whose output
// must also be none of the files the run reads).
void check_files_before_writing(const std::string& in_file, const OutputNames& outputs,
                                const common::FileSet& inputs, common::Console& console);

}  // namespace assign
