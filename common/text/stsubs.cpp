// Free-form field parsing shared by both programs. See stsubs.h for the
// calling conventions. The general scan follows the rules column by column;
// lines that hold only words separated by blanks and tabs (the data lines of
// both programs) take a tight loop that gives the same fields. Fields are
// handed out straight from the line, without copies of their own.
#include "common/text/stsubs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

#include "common/numbers/number_read.h"

namespace common {
namespace {

constexpr char kBlank = ' ';
constexpr char kTab = '\t';
constexpr char kNumberSign = '#';
constexpr int kIntegerWidth = 16;  // I16
constexpr int kRealWidth = 50;     // F50.0

// Column i (1-based) of line; columns outside the text read as blanks.
char column(std::string_view line, int i) {
  if (i < 1 || static_cast<std::size_t>(i) > line.size()) return kBlank;
  return line[static_cast<std::size_t>(i - 1)];
}

bool blank_or_tab(char c) {
  return c == kBlank || c == kTab;
}

// Copies the n columns of line from column `from` on into out; columns
// outside the text are blanks.
void copy_columns(std::string_view line, int from, int n, char* out) {
  if (from >= 1 && static_cast<std::size_t>(from - 1 + n) <= line.size()) {
    std::memcpy(out, line.data() + (from - 1), static_cast<std::size_t>(n));
    return;
  }
  for (int j = 0; j < n; ++j) out[j] = column(line, from + j);
}

// Room for any run of columns a scan can mark (column 0 to 250).
using ColumnScratch = std::array<char, kMaxScanColumns + 1>;

// Columns from..to of line (empty when from > to): a view of the line itself
// when they lie within its text, else a blank-filled copy in scratch.
std::string_view columns(std::string_view line, int from, int to, ColumnScratch& scratch) {
  if (from > to) return {};
  const int n = to - from + 1;
  if (from >= 1 && static_cast<std::size_t>(to) <= line.size())
    return line.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(n));
  copy_columns(line, from, n, scratch.data());
  return {scratch.data(), static_cast<std::size_t>(n)};
}

// Copies n columns of line starting at `from` into out, then blanks up to
// max_length. A single blank or tab counts as nothing copied: out is then all
// blanks and 0 is returned; otherwise n is returned.
int copy_out(std::string_view line, int from, int n, char* out, int max_length) {
  if (n == 1 && blank_or_tab(column(line, from))) n = 0;
  copy_columns(line, from, n, out);
  std::fill(out + n, out + max_length, kBlank);
  return n;
}

// The first `length` characters of text, blanks standing for the characters
// beyond its end (length >= 1).
std::string_view first_columns(std::string_view text, int length, std::string& padded) {
  if (static_cast<std::size_t>(length) <= text.size())
    return text.substr(0, static_cast<std::size_t>(length));
  padded.assign(text);
  padded.resize(static_cast<std::size_t>(length), kBlank);
  return padded;
}

// The text of a field for integer_or/real_or: a number sign is dropped, a blank
// first character gives the fallback without error, nothing left is an
// error. Otherwise the converted value, or the fallback on error.
template <typename T>
FieldNumber<T> convert_or_fallback(std::string_view text, T fallback,
                                   T (*convert)(std::string_view, int, int&)) {
  if (!text.empty() && text.front() == kNumberSign) {
    text.remove_prefix(1);
  } else if (!text.empty() && text.front() == kBlank) {
    return {fallback, 0};
  }
  if (text.empty()) return {fallback, 1};
  int error = 0;
  const T converted = convert(text, static_cast<int>(text.size()), error);
  return {error == 0 ? converted : fallback, error};
}

// The text of a field for integer/real: a number sign is dropped; nothing
// left is an error. Otherwise the converted value, 0 on error.
template <typename T>
FieldNumber<T> convert_or_zero(std::string_view text, T (*convert)(std::string_view, int, int&)) {
  if (!text.empty() && text.front() == kNumberSign) text.remove_prefix(1);
  if (text.empty()) return {T{}, 1};
  int error = 0;
  const T value = convert(text, static_cast<int>(text.size()), error);
  return {error == 0 ? value : T{}, error};
}

constexpr std::string_view kCommaOnly = ",";

}  // namespace

int scan_plain_words(std::string_view line, int length, std::span<std::string_view> words) {
  if (length < 0) return 0;
  const int walk = std::min({length, kMaxScanColumns, static_cast<int>(line.size())});
  const int max_words = static_cast<int>(std::min<std::size_t>(words.size(), kMaxFields));
  const char* const text = line.data();
  int count = 0;
  int i = 0;
  for (;;) {
    i = separators_end(text, i, walk);
    if (i == walk) break;
    if (scan_kind(text[i]) == ScanKind::kSpecial) return -1;
    if (count >= max_words) break;
    const int start = i;
    i = word_end(text, i, walk);
    if (i < walk && scan_kind(text[i]) == ScanKind::kSpecial) return -1;
    words[static_cast<std::size_t>(count++)] = {text + start, static_cast<std::size_t>(i - start)};
  }
  return count;
}

// The scan of a line whose scanned columns hold only words, blanks and tabs,
// with the comma as the only delimiter: each word is a field. Returns false,
// having set nothing, for a line that needs the general scan.
bool Fields::scan_plain(int scan_length) {
  std::array<std::string_view, kMaxFields> words;
  const auto slots = static_cast<std::size_t>(std::max(max_fields_, 0));
  const int count = scan_plain_words(line_, scan_length, std::span(words).first(slots));
  if (count < 0) return false;
  for (int k = 0; k < count; ++k) {
    const std::string_view word = words[static_cast<std::size_t>(k)];
    const auto start = static_cast<int>(word.data() - line_.data());
    set(k, start + 1, start + 1, start + static_cast<int>(word.size()));
  }
  count_ = count;
  return true;
}

Fields Fields::started(std::string_view line, int max_fields, int length) {
  Fields f;
  f.line_ = line;
  f.max_fields_ = std::min(max_fields, kMaxFields);
  f.line_length_ = length;
  return f;
}

void Fields::end_scan() {
  const int scanned = scan_length();
  for (int s = count_; s < max_fields_; ++s) set(s, scanned, scanned, scanned);
}

Fields scan_fields(std::string_view line, int max_fields, int length) {
  if (length < 0) return {};
  Fields f = Fields::started(line, max_fields, length);
  if (!f.scan_plain(f.scan_length()))
    return scan_fields_column_by_column(line, max_fields, length, kCommaOnly);
  f.end_scan();
  return f;
}

Fields scan_fields_column_by_column(std::string_view line, int max_fields, int length,
                                    std::string_view delimiters) {
  if (length < 0) return {};
  Fields f = Fields::started(line, max_fields, length);
  max_fields = f.max_fields_;
  const int scan_length = f.scan_length();
  int& count = f.count_;

  // open: the last field may still grow; in_word: the previous column belonged
  // to a field's text.
  bool open = false;
  bool in_word = false;

  // Columns past the end of the text read as blanks; after the first of them
  // the rest can change nothing, so the walk stops there.
  const int walk_length = std::min(scan_length, static_cast<int>(line.size()) + 1);
  for (int i = 1; i <= walk_length; ++i) {
    const char c = column(line, i);

    // Blanks and tabs separate fields; they are never delimiters.
    if (blank_or_tab(c)) {
      if (in_word) {
        open = false;
        in_word = false;
      }
      continue;
    }

    if (delimiters.find(c) != std::string_view::npos) {
      // A delimiter before any text closes an empty field 1.
      if (count == 0) {
        f.set(0, i, scan_length, scan_length);
        count = 1;
      }
      if (count >= max_fields) break;
      f.set(count, i + 1, scan_length, scan_length);
      ++count;
      open = true;
      in_word = false;
      continue;
    }

    if (c == '!') break;  // the rest of the line is a comment

    if (c == '\'' || c == '"') {
      int q = 0;  // index of the field that takes the quoted text
      if (open && f.last_[static_cast<std::size_t>(count - 1)] == scan_length) {
        q = count - 1;  // a delimiter opened it and nothing has filled it yet
      } else {
        if (count >= max_fields) break;
        q = count++;
      }
      const auto qi = static_cast<std::size_t>(q);
      f.set(q, i + 1, i + 1, scan_length);
      // Everything up to the matching quote is taken, delimiters and "!" too.
      int j = i + 1;
      bool taken = false;
      for (; j <= scan_length && column(line, j) != c; ++j) {
        f.last_[qi] = j;
        taken = true;
      }
      if (j > scan_length) {
        // No closing quote: the field is the last scanned column alone.
        if (f.last_[qi] == scan_length) f.first_[qi] = scan_length;
        break;
      }
      if (!taken) f.first_[qi] = scan_length;
      open = false;
      in_word = false;
      i = j;
      continue;
    }

    if (open) {
      const auto o = static_cast<std::size_t>(count - 1);
      if (f.last_[o] == scan_length) f.first_[o] = i;
      f.last_[o] = i;
    } else {
      if (count >= max_fields) break;
      f.set(count, i, i, i);
      ++count;
      open = true;
    }
    in_word = true;
  }

  f.end_scan();
  return f;
}

int Fields::text(int k, char* out, int max_length) const {
  const auto i = static_cast<std::size_t>(k - 1);
  if (!found(k) || first_[i] > last_[i] || max_length < 1) {
    if (max_length > 0) std::fill_n(out, max_length, kBlank);
    return 0;
  }
  const int n = std::min(last_[i] - first_[i] + 1, max_length);
  return copy_out(line_, first_[i], n, out, max_length);
}

std::string Fields::text(int k, int max_length) const {
  std::string out(static_cast<std::size_t>(std::max(max_length, 0)), kBlank);
  out.resize(static_cast<std::size_t>(text(k, out.data(), max_length)));
  return out;
}

int Fields::rest(int k, char* out, int max_length) const {
  const auto i = static_cast<std::size_t>(k - 1);
  if (!found(k) || rest_[i] > last_[i] || max_length < 1) {
    if (max_length > 0) std::fill_n(out, max_length, kBlank);
    return 0;
  }
  // The copy runs to the length the scan was given, which may pass column 250.
  const int n = std::min(line_length_ - rest_[i] + 1, max_length);
  int copied = copy_out(line_, rest_[i], n, out, max_length);
  while (copied > 0 && out[copied - 1] == kBlank) --copied;
  return copied;
}

FieldNumber<std::int32_t> Fields::integer(int k) const {
  if (!found(k)) return {0, 1};
  ColumnScratch scratch;
  const auto i = static_cast<std::size_t>(k - 1);
  return convert_or_zero(columns(line_, first_[i], last_[i], scratch), &intv);
}

FieldNumber<float> Fields::real(int k) const {
  if (!found(k)) return {0.0F, 1};
  ColumnScratch scratch;
  const auto i = static_cast<std::size_t>(k - 1);
  return real_of(columns(line_, first_[i], last_[i], scratch));
}

FieldNumber<float> real_of(std::string_view text) {
  return convert_or_zero(text, &realv);
}

FieldNumber<std::int32_t> Fields::integer_or(int k, std::int32_t fallback) const {
  if (k < 1 || k > max_fields_) return {fallback, 1};
  ColumnScratch scratch;
  const auto i = static_cast<std::size_t>(k - 1);
  return convert_or_fallback(columns(line_, first_[i], last_[i], scratch), fallback, &intv);
}

FieldNumber<float> Fields::real_or(int k, float fallback) const {
  if (k < 1 || k > max_fields_) return {fallback, 1};
  ColumnScratch scratch;
  const auto i = static_cast<std::size_t>(k - 1);
  return convert_or_fallback(columns(line_, first_[i], last_[i], scratch), fallback, &realv);
}

std::int32_t intv(std::string_view text, int length, int& error_flag) {
  error_flag = 1;
  if (length < 1 || length > kIntegerWidth) return 0;
  // Read right-aligned in the I16 field: the blanks before the text change
  // nothing, so the text is read as it stands.
  std::string padded;
  const std::optional<std::int32_t> value = read_integer(first_columns(text, length, padded));
  if (!value) return 0;
  error_flag = 0;
  return *value;
}

float realv(std::string_view text, int length, int& error_flag) {
  error_flag = 1;
  if (length < 1 || length > kRealWidth) return 0.0F;
  error_flag = 0;
  if (length == 1 && column(text, 1) == '.') return 0.0F;
  // Read right-aligned in the F50.0 field: blanks are ignored and no decimals
  // are implied, so the text is read as it stands.
  std::string padded;
  const std::optional<float> value = read_fixed(first_columns(text, length, padded), 0);
  if (!value) {
    error_flag = 1;
    return 0.0F;
  }
  return *value;
}

}  // namespace common
