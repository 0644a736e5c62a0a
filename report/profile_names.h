// Profile names from a table of profiles: a comma-separated file whose header
// record names its columns, among them PROFILE_CODE and PROFILE_NAME (the
// layout of SPECIATE's profiles table, data/speciate/speciate_gas_profiles.csv).
// The first row of a code wins.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "report/run_digest.h"
#include "report/run_reader.h"

namespace report {

using ProfileNames = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

// Reads the table from `lines`; BadInput for a header without the two
// columns, a quoted field left open or a record too short.
ProfileNames read_profile_names(Lines& lines);

}  // namespace report
