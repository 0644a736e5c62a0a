// Compound profile files: the multi-profile files the pre-processor writes and
// the single-profile composition files, which share one line grammar.
//
// Kinds of line, by their first characters: "MULTI-PROF " header line; "."
// separator line; blank or "!" comment line; anything else is a profile line
// (between profiles) or a compound line (inside a profile). Profile and
// compound lines are split into at most two fields over their first 80
// columns: a name (cut to 16 characters) and, for compound lines, a mass.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/formats/data_file.h"
#include "common/text/fixed_text.h"
#include "common/text/stsubs.h"

namespace common {

// The file the pre-processor writes when no output name is given.
inline constexpr std::string_view kDefaultCompoundProfileFile = "TMP.OBX";

struct ProfileName {
  Name16 name;
  int length = 0;         // characters taken from the line (at most 16)
  std::string file_name;  // field 2, when asked for (empty when absent)
};

// Field 1 of a profile line as the profile name; field 2 (cut to `file_width`
// characters) as a file name when `with_file` is set.
ProfileName read_profile_name(std::string_view line, bool with_file, int file_width = 60);

struct CompoundLine {
  Name16 name;
  float mass = 0.0f;
  bool mass_error = false;  // field 2 missing or not a number
  std::string_view line;    // the line as read, valid until the file's next read
};

enum class NextLine { kCompound, kSeparator, kEnd };

// Splits one compound line (already known not to be a comment or separator).
// Nothing when its field 1 is empty.
std::optional<CompoundLine> split_compound_line(std::string_view line);

// Reads lines (to the assigner's line width), skipping comment lines and
// lines whose field 1 is empty, up to a compound line, a separator line
// (consumed) or the end of the lines. `Lines` is a LineReader or TextLines.
template <class Lines>
NextLine next_compound_line(Lines& lines, CompoundLine& out) {
  while (lines.next_view(out.line, kAssignerLineWidth)) {
    if (is_comment_line(out.line)) continue;
    if (begins_with_point(out.line)) return NextLine::kSeparator;
    if (const std::optional<CompoundLine> compound = split_compound_line(out.line)) {
      out = *compound;
      return NextLine::kCompound;
    }
  }
  return NextLine::kEnd;
}

// The name of the compound profile file the pre-processor writes, from its
// output argument: none (or one beginning with a blank) gives "TMP.OBX"; a
// name ending in ".OBX" is used as it is; any other gets ".OBX" appended.
std::string compound_profile_file_name(std::string_view output_argument);

// Writer side. Each function returns one record (without terminator).
std::string header_line(std::string_view input_file, std::string_view sar_type);
inline std::string separator_line() {
  return "..";
}
std::string profile_line(std::string_view profile_code);
// The part of a compound line before the mass (the same for every line of a
// compound, so a writer makes it once per compound), written at `out`, which
// has room for kMaxCompoundNameField characters; returns its length. A
// compound line that reads back as the same name and mass is this field,
// then the mass in 1PE10.4 (written in full when negative): names that the
// field splitting would change are quoted, and a name field of 16 columns or
// more is followed by one blank (tests/compound_lines.h makes whole lines).
inline constexpr std::size_t kMaxCompoundNameField = 19;  // 16, two quotes, one blank
std::size_t put_compound_name_field(const Name16& name, char* out);

}  // namespace common
