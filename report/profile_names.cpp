/*
 * Builds the map from profile code to profile name in one pass over a comma-separated table. The
 * header record is read first and fixes the positions of the two columns, so their order and any
 * other columns do not matter. Each later record is split into the same field buffer and checked
 * for length before those positions are used.
 */
#include "report/profile_names.h"

#include <vector>

#include "speciate/csv_file.h"

namespace report {
namespace {

constexpr std::string_view kCode = "PROFILE_CODE";
constexpr std::string_view kName = "PROFILE_NAME";

}  // namespace

ProfileNames read_profile_names(Lines& lines) {
  ProfileNames names;
  std::vector<std::string> fields;
  std::string_view line;
  if (!lines.next(line)) throw BadInput{lines.path(), 0, "empty: no header record"};
  // A byte-order mark before the header is not part of the first name.
  if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  if (!speciate::split_csv(line, fields))
    throw BadInput{lines.path(), lines.number(), "a quoted field is not closed"};
  // The field count stands for "not found yet", which also makes the first of two columns with the
  // same name win.
  std::size_t code = fields.size(), name = fields.size();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i] == kCode && code == fields.size()) code = i;
    if (fields[i] == kName && name == fields.size()) name = i;
  }
  if (code == fields.size() || name == fields.size())
    throw BadInput{lines.path(), lines.number(),
                   "not a profiles table: the header names no PROFILE_CODE and PROFILE_NAME "
                   "columns"};
  // With the columns at positions 0 and 3, a record needs four fields; fields missing after those
  // are accepted.
  const std::size_t needed = std::max(code, name) + 1;
  while (lines.next(line)) {
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    if (!speciate::split_csv(line, fields))
      throw BadInput{lines.path(), lines.number(), "a quoted field is not closed"};
    if (fields.size() < needed)
      throw BadInput{lines.path(), lines.number(),
                     "has " + std::to_string(fields.size()) + " fields, fewer than the " +
                         std::to_string(needed) + " that reach the PROFILE_NAME column"};
    names.try_emplace(fields[code], fields[name]);
  }
  return names;
}

}  // namespace report
