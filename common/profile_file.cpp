/*
 * Reads and builds the text lines of compound profiles. On input, next_compound_line filters the
 * lines and split_compound_line breaks the rest into a name and a mass, both held in one
 * CompoundLine. On output, compound_line puts a padded name, quoted where needed, before a
 * ten-column mass.
 */
#include "common/profile_file.h"

#include <array>
#include <cstring>

#include "common/number_format.h"

namespace common {
namespace {

// Characters that would split a name or end its line early when unquoted.
bool needs_quotes(std::string_view name) {
  if (!name.empty() && name.front() == '.') return true;  // would read as a separator line
  for (const char c : name) {
    switch (c) {
      case ' ':
      case '\t':
      case ',':
      case '!':
      case '\'':
      case '"':
        return true;
      default:
        break;
    }
  }
  return false;
}

}  // namespace

ProfileName read_profile_name(std::string_view line, bool with_file, int file_width) {
  ProfileName p;
  const Fields fields = scan_fields(line, 2, kFieldScanColumns);
  p.length = fields.text(1, p.name);
  if (with_file) {
    p.file_name = fields.text(2, file_width);
    p.file_name.resize(significant_length(p.file_name));
  }
  return p;
}

bool split_compound_line(std::string_view line, CompoundLine& out) {
  // Lines of plain words (all that the pre-processor writes) are split
  // without a Fields value.
  std::array<std::string_view, 2> words;
  const int count = scan_plain_words(line, kFieldScanColumns, words);
  // A negative count means the line is not just plain words, so the full field scan below takes
  // over.
  if (count >= 0) {
    out.name.assign(count > 0 ? words[0] : std::string_view());
    if (count == 0) return false;
    // A name without a mass gets 0 and the error flag; the line still counts as a compound.
    const FieldNumber<float> mass = count == 2 ? real_of(words[1]) : FieldNumber<float>{0.0f, 1};
    out.mass = mass.value;
    out.mass_error = mass.error != 0;
    return true;
  }
  const Fields fields = scan_fields(line, 2, kFieldScanColumns);
  fields.text(1, out.name);
  if (out.name.blank()) return false;
  const FieldNumber<float> mass = fields.real(2);
  out.mass = mass.value;
  out.mass_error = mass.error != 0;
  return true;
}

NextLine next_compound_line(LineReader& file, CompoundLine& out) {
  while (file.next_view(out.line, kAssignerLineWidth)) {
    if (is_comment_line(out.line)) continue;
    if (begins_with_point(out.line)) return NextLine::kSeparator;
    // A line without a name is skipped, and reading goes on.
    if (split_compound_line(out.line, out)) return NextLine::kCompound;
  }
  return NextLine::kEnd;
}

std::string compound_profile_file_name(std::string_view output_argument) {
  if (output_argument.empty() || output_argument.front() == ' ')
    return std::string(kDefaultCompoundProfileFile);
  std::string name(trim_trailing(output_argument));
  // The test is case-sensitive: "run.obx" becomes "run.obx.OBX".
  if (!name.ends_with(".OBX")) name.append(".OBX");
  return name;
}

std::string header_line(std::string_view input_file, std::string_view sar_type) {
  std::string line = "MULTI-PROF Input=";
  line.append(trim_trailing(input_file));
  line.push_back(' ');
  line.append(sar_type);
  return line;
}

std::string profile_line(std::string_view profile_code) {
  return std::string(trim_trailing(profile_code));
}

std::string compound_line(const Name16& name, float mass) {
  std::string line = compound_name_field(name);
  append_exponent(line, mass, 10, 4);
  return line;
}

std::size_t put_compound_name_field(const Name16& name, char* out) {
  const std::string_view text = name.trimmed();
  const bool quoted = needs_quotes(text);
  std::size_t n = 0;
  // Double quotes, unless the name itself holds one; then single quotes.
  if (quoted) out[n++] = text.find('"') == std::string_view::npos ? '"' : '\'';
  std::memcpy(out + n, text.data(), text.size());
  n += text.size();
  if (quoted) out[n++] = out[0];
  // At least one blank must part the name from the mass. A 14-character quoted name fills 16
  // columns and gets a 17th, while a plain 15-character name is padded to 16. The caller must use
  // the returned length, as nothing ends the text.
  if (n >= 16) {
    out[n++] = ' ';
  } else {
    std::memset(out + n, ' ', 16 - n);
    n = 16;
  }
  return n;
}

std::string compound_name_field(const Name16& name) {
  char field[kMaxCompoundNameField];
  return std::string(field, put_compound_name_field(name, field));
}

}  // namespace common
