#pragma once

#include "common/text/console.h"

namespace assign {

// Writes the usage text (25 records, the first one empty) to standard output.
void write_usage(common::Console& console);

}  // namespace assign
