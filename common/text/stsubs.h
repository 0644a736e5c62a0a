// Free-form field parsing: a scan splits a line into fields (blank, tab or
// delimiter separated, quotes, "!" comments) and returns them as a Fields
// value, which hands the fields out as text, 16-character names, integers or
// reals. A Fields value holds a view of the scanned line: the line must
// outlive it.
//
// Both programs scan with the default delimiter set (the comma alone) through
// scan_fields(). The column-by-column scan it falls back on takes any set of
// delimiters; tests/field_scanner.h drives it with sets of its own (the
// delimiter modes of parse0, which no program uses).
//
// Lines are 1-based column sequences. Columns beyond the end of the
// string_view passed as the line read as blanks, so callers may pass the
// line without its blank padding.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "common/text/fixed_text.h"

namespace common {

inline constexpr int kMaxFields = 26;
inline constexpr int kMaxScanColumns = 250;

// A number read from a field, with its error flag (0 ok, 1 failure).
template <typename T>
struct FieldNumber {
  T value;
  int error;
};

// The fields of one scanned line. Field numbers k are 1-based.
class Fields {
 public:
  // Fields found by the scan (0 to 26).
  int count() const { return count_; }
  std::string_view line() const { return line_; }

  // Field k copied into out[0..max_length), cut or blank padded; returns the
  // number of characters copied (0 for an empty field or a k beyond the
  // fields found).
  int text(int k, char* out, int max_length) const;
  // Field k into a fixed-length text of its width.
  template <std::size_t N>
  int text(int k, FixedText<N>& out) const {
    return text(k, out.data(), static_cast<int>(N));
  }
  // The copied characters of field k, at most max_length of them.
  std::string text(int k, int max_length) const;
  // Field k as a 16-character name.
  Name16 name(int k) const {
    Name16 n;
    text(k, n);
    return n;
  }

  // Like text, from the rest-of-line start of field k to the line length given
  // to the scan (which may pass column 250); returns the copied length without
  // trailing blanks.
  int rest(int k, char* out, int max_length) const;

  // Field k as an integer / real: a leading "#" is dropped; a k beyond the
  // fields found, nothing left, or a bad number is an error, with value 0.
  FieldNumber<std::int32_t> integer(int k) const;
  FieldNumber<float> real(int k) const;
  // As integer / real, with `fallback` where those give 0; a field whose first
  // character is a blank gives the fallback without error. Every slot up to
  // the scan's maximum field count counts, so a missing trailing field reads
  // like an empty one: the last scanned column.
  FieldNumber<std::int32_t> integer_or(int k, std::int32_t fallback) const;
  FieldNumber<float> real_or(int k, float fallback) const;

 private:
  friend Fields scan_fields(std::string_view line, int max_fields, int length);
  friend Fields scan_fields_column_by_column(std::string_view line, int max_fields, int length,
                                             std::string_view delimiters);
  bool found(int k) const { return k >= 1 && k <= count_; }
  // A scan's value before it finds any field (length not negative).
  static Fields started(std::string_view line, int max_fields, int length);
  int scan_length() const {
    return line_length_ < kMaxScanColumns ? line_length_ : kMaxScanColumns;
  }
  // Marks the slots the scan did not reach, up to the maximum, as empty.
  void end_scan();
  bool scan_plain(int scan_length);
  void set(int index, int rest, int first, int last) {
    const auto i = static_cast<std::size_t>(index);
    rest_[i] = rest;
    first_[i] = first;
    last_[i] = last;
  }

  std::string_view line_;
  int count_ = 0;
  int max_fields_ = 1;
  int line_length_ = 0;
  // Column positions of each field slot: first and last character, and the
  // rest-of-line start. An empty field has first = last = scan length.
  std::array<int, kMaxFields> first_{};
  std::array<int, kMaxFields> last_{};
  std::array<int, kMaxFields> rest_{};
};

// Scans the first `length` columns of line (at most 250) into at most
// `max_fields` fields (26 if larger), with the comma as the only delimiter.
// A negative length scans nothing: no field is found.
Fields scan_fields(std::string_view line, int max_fields, int length);

// The scan that follows the rules column by column, with the given
// delimiters (the comma alone for the programs): scan_fields takes it for
// the lines that hold more than words, blanks and tabs, and gives the same
// fields as it on every line.
Fields scan_fields_column_by_column(std::string_view line, int max_fields, int length,
                                    std::string_view delimiters);

// What a character is to a scan with the comma as the only delimiter: a
// separator (blank, tab), a character that brings in the general scan's
// rules (the comma, quotes, "!"), or part of a word.
enum class ScanKind : unsigned char { kWord, kSeparator, kSpecial };

inline constexpr std::array<ScanKind, 256> kScanKinds = [] {
  std::array<ScanKind, 256> kinds{};
  kinds[static_cast<unsigned char>(' ')] = ScanKind::kSeparator;
  kinds[static_cast<unsigned char>('\t')] = ScanKind::kSeparator;
  for (const char c : {',', '\'', '"', '!'})
    kinds[static_cast<unsigned char>(c)] = ScanKind::kSpecial;
  return kinds;
}();

inline ScanKind scan_kind(char c) {
  return kScanKinds[static_cast<unsigned char>(c)];
}

namespace plain_scan {

// Eight columns at a time: the position of the first of them that is not a
// blank (the scan then looks at that column alone), or of the first below
// "-" (the comma, quotes, "!", tab and blank are all below it, and so are a
// few word characters, which the scan then takes one at a time). 8 when there
// is none. Only where eight columns are left and on little-endian machines.
inline constexpr bool kWordsAtATime = std::endian::native == std::endian::little;
inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

inline std::uint64_t eight_columns(const char* text) {
  std::uint64_t x = 0;
  std::memcpy(&x, text, 8);
  return x;
}

inline int first_not_blank(std::uint64_t x) {
  const std::uint64_t y = x ^ (kOnes * static_cast<unsigned char>(' '));
  const std::uint64_t marks = (y | ((y & ~kHighBits) + ~kHighBits)) & kHighBits;
  return marks == 0 ? 8 : std::countr_zero(marks) / 8;
}

inline int first_below_minus(std::uint64_t x) {
  // Exact for the first such column; borrows may mark later ones too.
  const std::uint64_t marks = (x - kOnes * '-') & ~x & kHighBits;
  return marks == 0 ? 8 : std::countr_zero(marks) / 8;
}

}  // namespace plain_scan

// The index of the first of the columns text[i..walk) that is not a blank
// or tab; walk when there is none.
inline int separators_end(const char* text, int i, int walk) {
  using namespace plain_scan;
  for (;;) {
    if (kWordsAtATime && i + 8 <= walk) {
      const int n = first_not_blank(eight_columns(text + i));
      i += n;
      if (n == 8) continue;
    }
    if (i < walk && scan_kind(text[i]) == ScanKind::kSeparator) {
      ++i;
      continue;
    }
    return i;
  }
}

// The index of the first of the columns text[i..walk) that is not part of a
// word (a blank, tab, comma, quote or "!"); walk when there is none.
inline int word_end(const char* text, int i, int walk) {
  using namespace plain_scan;
  for (;;) {
    if (kWordsAtATime && i + 8 <= walk) {
      const int n = first_below_minus(eight_columns(text + i));
      i += n;
      if (n == 8) continue;
    }
    if (i < walk && scan_kind(text[i]) == ScanKind::kWord) {
      ++i;
      continue;
    }
    return i;
  }
}

// The words of a line whose first `length` columns (at most 250) hold only
// words, blanks and tabs: the fields scan_fields finds there with the comma
// as the only delimiter, as views of the line, without a Fields value. Finds
// at most words.size() of them and returns how many, or -1 when the line
// holds a comma, a quote or "!" before that many are found: such a line needs
// scan_fields.
int scan_plain_words(std::string_view line, int length, std::span<std::string_view> words);

// A field's text read as Fields::real reads it.
FieldNumber<float> real_of(std::string_view text);

// Convert the first `length` characters of text (I16 / F50.0 rules); the
// error flag is 0 on success, 1 on failure (the result is then 0).
std::int32_t intv(std::string_view text, int length, int& error_flag);
float realv(std::string_view text, int length, int& error_flag);

}  // namespace common
