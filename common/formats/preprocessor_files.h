// The files one run of the pre-processor reads and writes, from its
// arguments. The pre-processor names its files by these rules, and the
// assigner, which starts it for "INPUT=" lines, uses the same rules to know
// which file to read afterwards and which files the hand-over must not touch.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/text/fixed_text.h"

namespace common {

// The compound assignment table, read by every run.
inline constexpr const char* kCompoundAssignmentFile = "SPECASN.DAT";

// Classification codes (4 characters) that say the species IDs are UIDs
// already: no SAROAD table is read.
bool direct_mode(const FixedText<4>& sar_type);

// The SAROAD table of a classification code: its significant part followed by
// "SARID.DAT".
std::string saroad_table_file_name(std::string_view sar_type);

struct PreprocessorFiles {
  std::vector<std::string> inputs;  // the tables and the database file it reads
  std::string output;               // the compound profile file it writes
};

// From the arguments (not counting the program name). Arguments too few to
// run give no inputs; the output name (compound_profile_file_name of the
// third) is formed in any case.
PreprocessorFiles preprocessor_files(std::span<const std::string> args);

}  // namespace common
