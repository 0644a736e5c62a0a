// Free-form field parsing shared by both programs. See stsubs.h for the
// calling conventions; this file follows the scan and extraction rules
// column by column.
#include "common/stsubs.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "common/number_read.h"

namespace common {
namespace {

constexpr char kBlank = ' ';
constexpr char kTab = '\t';
constexpr char kComma = ',';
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

// Columns from..to of line (empty when from > to).
std::string columns(std::string_view line, int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += column(line, i);
  return text;
}

// Copies n columns of line starting at `from` into out, then blanks up to
// max_length. A single blank or tab counts as nothing copied: out is then all
// blanks and 0 is returned; otherwise n is returned.
int copy_out(std::string_view line, int from, int n, char* out, int max_length) {
  std::fill_n(out, max_length, kBlank);
  if (n == 1 && blank_or_tab(column(line, from))) return 0;
  for (int j = 0; j < n; ++j) out[j] = column(line, from + j);
  return n;
}

// The first `length` characters of text right-aligned in a blank field of
// `width` columns (length <= width).
std::string right_aligned(std::string_view text, int length, int width) {
  std::string field(static_cast<std::size_t>(width - length), kBlank);
  field += columns(text, 1, length);
  return field;
}

// The text of a field for parsi2/parsr2: a number sign is dropped, a blank
// first character gives the fallback without error, nothing left is an
// error. Otherwise the converted value, or the fallback on error.
template <typename T>
int convert_or_fallback(std::string text, T& value, T fallback,
                        T (*convert)(std::string_view, int, int&)) {
  value = fallback;
  if (!text.empty() && text.front() == kNumberSign) {
    text.erase(0, 1);
  } else if (!text.empty() && text.front() == kBlank) {
    return 0;
  }
  if (text.empty()) return 1;
  int error = 0;
  const T converted = convert(text, static_cast<int>(text.size()), error);
  if (error == 0) value = converted;
  return error;
}

}  // namespace

void Stsubs::parse0(int mode, std::string_view line, int length) {
  if (length < 0) return;

  if (mode == -1 || mode == -2) {
    first_call_ = false;
    if (mode == -2) {
      ndelim_ = std::min(length, kMaxDelimiters - 1) + 1;
      delimiters_[0] = kComma;
      if (length == 0) return;
      for (int j = 1; j < ndelim_; ++j) delimiters_[j] = column(line, j);
    } else {
      // A zero length leaves the set as it is (empty before any other call).
      if (length == 0) return;
      ndelim_ = std::min(length, kMaxDelimiters);
      for (int j = 0; j < ndelim_; ++j) delimiters_[j] = column(line, j + 1);
    }
    return;
  }

  if (first_call_ || mode == -3) {
    first_call_ = false;
    delimiters_[0] = kComma;
    ndelim_ = 1;
    if (mode == -3) return;
  }

  // Zero and modes below -3 are not actions; they leave the field table alone.
  if (mode < 1) return;
  scan(std::min(mode, kMaxFields), line, length);
}

bool Stsubs::is_delimiter(char c) const {
  for (int j = 0; j < ndelim_; ++j) {
    if (delimiters_[j] == c) return true;
  }
  return false;
}

void Stsubs::set_field(int index, int rest, int first, int last) {
  rest_[index] = rest;
  first_[index] = first;
  last_[index] = last;
}

void Stsubs::scan(int max_fields, std::string_view line, int length) {
  max_fields_ = max_fields;
  line_length_ = length;
  const int scan_length = std::min(length, kMaxScan);
  count_ = 0;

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

    if (is_delimiter(c)) {
      // A delimiter before any text closes an empty field 1.
      if (count_ == 0) {
        set_field(0, i, scan_length, scan_length);
        count_ = 1;
      }
      if (count_ >= max_fields) break;
      set_field(count_, i + 1, scan_length, scan_length);
      ++count_;
      open = true;
      in_word = false;
      continue;
    }

    if (c == '!') break;  // the rest of the line is a comment

    if (c == '\'' || c == '"') {
      int f = 0;  // index of the field that takes the quoted text
      if (open && last_[count_ - 1] == scan_length) {
        f = count_ - 1;  // a delimiter opened it and nothing has filled it yet
      } else {
        if (count_ >= max_fields) break;
        f = count_++;
      }
      set_field(f, i + 1, i + 1, scan_length);
      // Everything up to the matching quote is taken, delimiters and "!" too.
      int j = i + 1;
      bool taken = false;
      for (; j <= scan_length && column(line, j) != c; ++j) {
        last_[f] = j;
        taken = true;
      }
      if (j > scan_length) {
        // No closing quote: the field is the last scanned column alone.
        if (last_[f] == scan_length) first_[f] = scan_length;
        break;
      }
      if (!taken) first_[f] = scan_length;
      open = false;
      in_word = false;
      i = j;
      continue;
    }

    if (open) {
      const int f = count_ - 1;
      if (last_[f] == scan_length) first_[f] = i;
      last_[f] = i;
    } else {
      if (count_ >= max_fields) break;
      set_field(count_, i, i, i);
      ++count_;
      open = true;
    }
    in_word = true;
  }

  // Slots up to the maximum that the scan did not reach are empty.
  for (int f = count_; f < max_fields; ++f) set_field(f, scan_length, scan_length, scan_length);
}

int Stsubs::parse1(int k, char* field, int max_length, std::string_view line) const {
  if (k < 1 || k > count_ || first_[k - 1] > last_[k - 1] || max_length < 1) {
    if (max_length > 0) std::fill_n(field, max_length, kBlank);
    return 0;
  }
  const int n = std::min(last_[k - 1] - first_[k - 1] + 1, max_length);
  return copy_out(line, first_[k - 1], n, field, max_length);
}

int Stsubs::parse2(int k, char* text, int max_length, std::string_view line) const {
  if (k < 1 || k > count_ || rest_[k - 1] > last_[k - 1] || max_length < 1) {
    if (max_length > 0) std::fill_n(text, max_length, kBlank);
    return 0;
  }
  // The copy runs to the length the scan was given, which may pass column 250.
  const int n = std::min(line_length_ - rest_[k - 1] + 1, max_length);
  int copied = copy_out(line, rest_[k - 1], n, text, max_length);
  while (copied > 0 && text[copied - 1] == kBlank) --copied;
  return copied;
}

int Stsubs::parsei(int k, std::int32_t& value, std::string_view line) const {
  value = 0;
  if (k < 1 || k > count_) return 1;
  std::string text = columns(line, first_[k - 1], last_[k - 1]);
  if (!text.empty() && text.front() == kNumberSign) text.erase(0, 1);
  if (text.empty()) return 1;
  int error = 0;
  value = intv(text, static_cast<int>(text.size()), error);
  if (error != 0) value = 0;
  return error;
}

int Stsubs::parser(int k, float& value, std::string_view line) const {
  value = 0.0F;
  if (k < 1 || k > count_) return 1;
  std::string text = columns(line, first_[k - 1], last_[k - 1]);
  if (!text.empty() && text.front() == kNumberSign) text.erase(0, 1);
  if (text.empty()) return 1;
  int error = 0;
  value = realv(text, static_cast<int>(text.size()), error);
  if (error != 0) value = 0.0F;
  return error;
}

// parsi2 and parsr2 look at every slot up to the maximum field count, so a
// missing trailing field reads like an empty one: the last scanned column.
int Stsubs::parsi2(int k, std::int32_t& value, std::int32_t fallback, std::string_view line) const {
  value = fallback;
  if (k < 1 || k > max_fields_) return 1;
  return convert_or_fallback(columns(line, first_[k - 1], last_[k - 1]), value, fallback, &intv);
}

int Stsubs::parsr2(int k, float& value, float fallback, std::string_view line) const {
  value = fallback;
  if (k < 1 || k > max_fields_) return 1;
  return convert_or_fallback(columns(line, first_[k - 1], last_[k - 1]), value, fallback, &realv);
}

std::int32_t Stsubs::intv(std::string_view text, int length, int& error_flag) {
  error_flag = 1;
  if (length < 1 || length > kIntegerWidth) return 0;
  std::int32_t value = 0;
  if (!read_integer(right_aligned(text, length, kIntegerWidth), value)) return 0;
  error_flag = 0;
  return value;
}

float Stsubs::realv(std::string_view text, int length, int& error_flag) {
  error_flag = 1;
  if (length < 1 || length > kRealWidth) return 0.0F;
  error_flag = 0;
  if (length == 1 && column(text, 1) == '.') return 0.0F;
  float value = 0.0F;
  if (!read_fixed(right_aligned(text, length, kRealWidth), 0, value)) {
    error_flag = 1;
    return 0.0F;
  }
  return value;
}

}  // namespace common
