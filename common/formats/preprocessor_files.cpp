/*
 * Turns the argument list into file names: the output name first, then, once the first two
 * arguments are present, the compound table, a SAROAD table unless the code is a direct one, and
 * the database file.
 */
#include "common/formats/preprocessor_files.h"

#include "common/formats/profile_file.h"

namespace common {
namespace {

bool missing(std::string_view arg) {
  return arg.empty() || arg.front() == ' ';
}

}  // namespace

// Both are compared at the full four characters, so the blank after OBX counts.
bool direct_mode(const FixedText<4>& sar_type) {
  return sar_type.view() == "NONE" || sar_type.view() == "OBX ";
}

std::string saroad_table_file_name(std::string_view sar_type) {
  return std::string(trim_trailing(sar_type)) + "SARID.DAT";
}

PreprocessorFiles preprocessor_files(std::span<const std::string> args) {
  PreprocessorFiles files;
  files.output = compound_profile_file_name(args.size() > 2 ? args[2] : std::string_view());
  if (args.size() < 2 || missing(args[0]) || missing(args[1])) return files;
  const FixedText<4> sar_type(args[1]);
  files.inputs.emplace_back(kCompoundAssignmentFile);
  if (!direct_mode(sar_type)) files.inputs.push_back(saroad_table_file_name(sar_type.view()));
  files.inputs.emplace_back(trim_trailing(args[0]));
  return files;
}

}  // namespace common
