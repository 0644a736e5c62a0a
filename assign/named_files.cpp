#include "assign/named_files.h"

#include "common/data_file.h"
#include "common/profile_file.h"

namespace assign {
namespace {

// Reads up to and including the next line that begins with "."; false at the
// end of the file.
bool skip_to_point(common::LineReader& file) {
  return common::skip_header_section(file, common::kAssignerLineWidth);
}

}  // namespace

bool starts_with_padded(std::string_view line, std::string_view word) {
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = i < line.size() ? line[i] : ' ';
    if (c != word[i]) return false;
  }
  return true;
}

void scan_named_files(common::LineReader& primary, bool emc, const NamedFileVisitor& visit) {
  // A ".EMC" input begins with a header section and one profile.
  if (emc && !(skip_to_point(primary) && skip_to_point(primary))) return;
  std::string_view line;
  const int width = static_cast<int>(common::kAssignerLineWidth);
  while (primary.next_view(line, common::kAssignerLineWidth)) {
    if (common::is_comment_line(line) || common::begins_with_point(line)) continue;
    if (starts_with_padded(line, "INPUT=")) {
      visit.input_line(common::trim_trailing(line).substr(6));
      continue;
    }
    if (starts_with_padded(line, "MULTI-PROF ")) continue;
    const common::ProfileName p = common::read_profile_name(line, true, width);
    if (!p.file_name.empty() && p.file_name[0] != ' ') {
      visit.composition_file(p.file_name);
    } else if (!skip_to_point(primary)) {
      return;  // a profile given inline, to its separator line
    }
  }
}

}  // namespace assign
