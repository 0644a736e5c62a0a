#include "common/formats/profile_file.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "common/numbers/number_read.h"
#include "common/system/simd.h"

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

bool is_separator(char c) {
  return c == ' ' || c == '\t';
}

// The mass word that begins at text[i], before column index `walk`: the form
// the writer uses (d.ddddE+dd, perhaps signed) is read by its columns, any
// other word as a field's real.
FieldNumber<float> mass_at(const char* text, int i, int walk) {
  const bool sign = text[i] == '-' || text[i] == '+';
  const int digits = i + (sign ? 1 : 0);
  if (walk - digits >= 10 &&
      (walk - digits == 10 || scan_kind(text[digits + 10]) != ScanKind::kWord)) {
    if (const std::optional<float> magnitude = read_exponent_digits(text + digits))
      return {text[i] == '-' ? -*magnitude : *magnitude, 0};
  }
  const int end = word_end(text, i + 1, walk);
  return real_of({text + i, static_cast<std::size_t>(end - i)});
}

// The name's n characters at `text` into `name`, cut or blank padded. Where
// 16 characters can be read at `text`, a short name is put in by masks on
// eight columns at a time instead of a copy and a fill.
void put_name(Name16& name, const char* text, std::size_t n, std::size_t readable) {
  if (!plain_scan::kWordsAtATime || n >= 16 || readable < 16) {
    name.assign({text, n});
    return;
  }
  constexpr std::uint64_t kBlanks = plain_scan::kOnes * ' ';
  const auto keep = [](std::size_t chars) {
    return chars >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * chars)) - 1;
  };
  const std::uint64_t keep_low = keep(n);
  const std::uint64_t keep_high = n <= 8 ? 0 : keep(n - 8);
  const std::uint64_t low = (plain_scan::eight_columns(text) & keep_low) | (kBlanks & ~keep_low);
  const std::uint64_t high =
      (plain_scan::eight_columns(text + 8) & keep_high) | (kBlanks & ~keep_high);
  std::memcpy(name.data(), &low, 8);
  std::memcpy(name.data() + 8, &high, 8);
}

// How many of the 16 columns at `text` begin the line's name: n when the
// first n (at least one) are word characters and the rest blanks, so that the
// 16 columns are the name as the line's first field gives it; 0 for any
// other columns (a tab, comma, quote or "!" among them, a blank first or
// inside the name).
#if defined(COMMON_SSE2)
int written_name_length(const char* text) {
  const __m128i columns = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  const auto equal = [&](char c) { return _mm_cmpeq_epi8(columns, _mm_set1_epi8(c)); };
  const int blanks = _mm_movemask_epi8(equal(' '));
  const int others = _mm_movemask_epi8(
      _mm_or_si128(_mm_or_si128(equal('\t'), equal(',')),
                   _mm_or_si128(_mm_or_si128(equal('\''), equal('"')), equal('!'))));
  if (others != 0) return 0;
  if (blanks == 0) return 16;
  const int n = std::countr_zero(static_cast<unsigned>(blanks));
  return n > 0 && blanks == ((0xFFFF << n) & 0xFFFF) ? n : 0;
}
#else
int written_name_length(const char* text) {
  int n = 0;
  while (n < 16 && scan_kind(text[n]) == ScanKind::kWord) ++n;
  if (n == 0) return 0;
  for (int i = n; i < 16; ++i)
    if (text[i] != ' ') return 0;
  return n;
}
#endif

// The line as the writer writes it for a name that needs no quotes: the name
// blank padded to 16 columns, then the mass word at column 17, or at column
// 18 after a name of 16 characters and one blank. Returns false, having set
// nothing, for any other line.
bool split_written_compound_line(std::string_view line, CompoundLine& out) {
  constexpr int kNameColumns = static_cast<int>(Name16::width());
  if (line.size() < kNameColumns + 2) return false;
  const char* const text = line.data();
  const int name_length = written_name_length(text);
  if (name_length == 0) return false;
  int mass_start = kNameColumns;
  if (name_length == kNameColumns) {
    if (text[kNameColumns] != ' ') return false;
    ++mass_start;
  }
  if (scan_kind(text[mass_start]) != ScanKind::kWord) return false;
  const int walk = static_cast<int>(std::min<std::size_t>(line.size(), kFieldScanColumns));
  const FieldNumber<float> mass = mass_at(text, mass_start, walk);
  std::memcpy(out.name.data(), text, Name16::width());
  out.mass = mass.value;
  out.mass_error = mass.error != 0;
  return true;
}

// The usual compound line, split in one pass over its scanned columns as
// the general scan splits it: at column 1 a name (a word, or quoted text
// that does not begin with a blank or tab), then blanks or tabs and the mass
// word, if any; what follows the mass cannot change the two fields. Returns
// false, having set nothing, for any other line: a comma, quote or "!" where
// a word begins or ends, a quote that is empty or not closed, a blank or tab
// at column 1.
bool split_usual_compound_line(std::string_view line, CompoundLine& out) {
  const char* const text = line.data();
  const int walk = static_cast<int>(std::min<std::size_t>(line.size(), kFieldScanColumns));
  if (walk == 0) return false;
  int name_start = 0;
  int name_end = 0;
  int i = 0;
  const char first = text[0];
  if (scan_kind(first) == ScanKind::kWord) {
    name_end = i = word_end(text, 1, walk);
    if (i < walk && scan_kind(text[i]) == ScanKind::kSpecial) return false;
  } else if (first == '"' || first == '\'') {
    const auto* close =
        static_cast<const char*>(std::memchr(text + 1, first, static_cast<std::size_t>(walk - 1)));
    if (close == nullptr || close == text + 1 || is_separator(text[1])) return false;
    name_start = 1;
    name_end = static_cast<int>(close - text);
    i = name_end + 1;
  } else {
    return false;
  }
  i = separators_end(text, i, walk);
  FieldNumber<float> mass{0.0f, 1};  // no mass field
  if (i < walk) {
    if (scan_kind(text[i]) != ScanKind::kWord) return false;
    mass = mass_at(text, i, walk);
  }
  put_name(out.name, text + name_start, static_cast<std::size_t>(name_end - name_start),
           line.size() - static_cast<std::size_t>(name_start));
  out.mass = mass.value;
  out.mass_error = mass.error != 0;
  return true;
}

// Any other line, through the general scan (kept out of the usual line's
// way).
[[gnu::noinline]] bool split_in_general(std::string_view line, CompoundLine& out) {
  const Fields fields = scan_fields(line, 2, kFieldScanColumns);
  fields.text(1, out.name);
  if (out.name.blank()) return false;
  const FieldNumber<float> mass = fields.real(2);
  out.mass = mass.value;
  out.mass_error = mass.error != 0;
  return true;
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

std::optional<CompoundLine> split_compound_line(std::string_view line) {
  std::optional<CompoundLine> out(std::in_place);
  out->line = line;
  if (split_written_compound_line(line, *out) || split_usual_compound_line(line, *out) ||
      split_in_general(line, *out))
    return out;
  return std::nullopt;
}

std::string compound_profile_file_name(std::string_view output_argument) {
  if (output_argument.empty() || output_argument.front() == ' ')
    return std::string(kDefaultCompoundProfileFile);
  std::string name(trim_trailing(output_argument));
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

std::size_t put_compound_name_field(const Name16& name, char* out) {
  // The usual name, one word that does not begin with a point: the field is
  // the name as it stands, and a blank after a name of 16 characters.
  const std::size_t length = name.length();
  if (length > 0 && name[0] != '.' &&
      static_cast<std::size_t>(word_end(name.data(), 0, 16)) == length) {
    std::memcpy(out, name.data(), 16);
    if (length < 16) return 16;
    out[16] = ' ';
    return 17;
  }
  const std::string_view text = name.trimmed();
  const bool quoted = needs_quotes(text);
  std::size_t n = 0;
  if (quoted) out[n++] = text.find('"') == std::string_view::npos ? '"' : '\'';
  std::memcpy(out + n, text.data(), text.size());
  n += text.size();
  if (quoted) out[n++] = out[0];
  if (n >= 16) {
    out[n++] = ' ';
  } else {
    std::memset(out + n, ' ', 16 - n);
    n = 16;
  }
  return n;
}

}  // namespace common
