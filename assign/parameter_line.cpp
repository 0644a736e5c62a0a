/*
 * Sorts one line of a parameter file into its kind and extracts the text that kind carries. Tests
 * run from the most specific first characters to the profile line, which takes whatever is left.
 * File names that no file can have are recorded in the result for the caller to act on, not
 * reported here.
 */
#include "assign/parameter_line.h"

#include <vector>

#include "assign/preprocessor.h"
#include "common/formats/data_file.h"
#include "common/system/platform.h"

namespace assign {
namespace {

// Profile lines may name files of any length the 80 scanned columns hold.
constexpr int kFileNameWidth = static_cast<int>(common::kAssignerLineWidth);

}  // namespace

// Positions past the end count as blanks, so a 10-character "MULTI-PROF" still matches the
// 11-character keyword.
bool starts_with_padded(std::string_view line, std::string_view word) {
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = i < line.size() ? line[i] : ' ';
    if (c != word[i]) return false;
  }
  return true;
}

ParameterLine classify_parameter_line(std::string_view line, bool with_file) {
  ParameterLine p;
  if (common::begins_with_point(line)) {
    p.kind = ParameterLineKind::kSeparator;
  } else if (common::is_comment_line(line)) {
    p.kind = ParameterLineKind::kComment;
  } else if (starts_with_padded(line, "INPUT=")) {
    p.kind = ParameterLineKind::kInput;
    // "INPUT=" holds no blank, so trimming leaves its six characters and substr(6) is at worst
    // empty.
    p.argument_text = common::trim_trailing(line).substr(6);
    // Every word reaches the pre-processor as an argument, and its first
    // three name its files.
    if (common::unnameable_byte(p.argument_text) != std::string_view::npos)
      for (std::string& word : split_words(p.argument_text))
        if (common::unnameable_byte(word) != std::string::npos) {
          p.unnameable = std::move(word);
          break;
        }
  } else if (starts_with_padded(line, "MULTI-PROF ")) {
    p.kind = ParameterLineKind::kHeader;
  } else {
    p.kind = ParameterLineKind::kProfile;
    p.profile = common::read_profile_name(line, with_file, kFileNameWidth);
    // Only a line that names a file is checked; an inline profile has no name to refuse.
    if (p.names_file() && common::unnameable_byte(p.profile.file_name) != std::string::npos)
      p.unnameable = p.profile.file_name;
  }
  return p;
}

common::ListLine unnameable_file_line(std::string_view name) {
  return common::ListLine().text("Illegal file name = ").text(common::shown_text(name));
}

}  // namespace assign
