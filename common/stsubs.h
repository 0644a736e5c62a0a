// Free-form field parsing: one scan splits a line into fields (blank, tab or
// delimiter separated, quotes, "!" comments); the extraction routines then
// hand fields out as text, integers or reals. The scan keeps only column
// positions; every extraction call is given the scanned line again.
//
// One Stsubs object holds the state that all routines share (delimiter set,
// field table, first-call flag). Each program owns exactly one.
//
// Lines are 1-based column sequences. Columns beyond the end of the
// string_view passed as the line read as blanks, so callers may pass the
// line without its blank padding.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace common {

class Stsubs {
 public:
  static constexpr int kMaxFields = 26;
  static constexpr int kMaxDelimiters = 8;
  static constexpr int kMaxScan = 250;

  // mode > 0: scan the first `length` columns of line (at most 250) into at
  // most `mode` fields (26 if larger). -1: the first `length` characters of
  // line become the delimiter set; -2: a comma followed by them; -3: the comma
  // alone. A negative length makes the call do nothing. Other modes (0, below
  // -3) are not actions: they only settle the first-call delimiter set.
  void parse0(int mode, std::string_view line, int length);

  // Copies field k of the last scan into field[0..max_length), cut or blank
  // padded; returns the number of characters copied (0 for an empty field).
  int parse1(int k, char* field, int max_length, std::string_view line) const;
  // Like parse1, from the rest-of-line start of field k to the line length
  // given to the scan; returns the copied length without trailing blanks.
  int parse2(int k, char* text, int max_length, std::string_view line) const;

  // Field k as an integer / real. Return the error flag (0 ok, 1 failure);
  // on failure value is 0.
  int parsei(int k, std::int32_t& value, std::string_view line) const;
  int parser(int k, float& value, std::string_view line) const;
  // As parsei/parser, with `fallback` where those give 0, and a blank field
  // giving `fallback` without error.
  int parsi2(int k, std::int32_t& value, std::int32_t fallback, std::string_view line) const;
  int parsr2(int k, float& value, float fallback, std::string_view line) const;

  // Convert the first `length` characters of text (I16 / F50.0 rules).
  static std::int32_t intv(std::string_view text, int length, int& error_flag);
  static float realv(std::string_view text, int length, int& error_flag);

  // Read access to the field table, for tests and diagnostics.
  int field_count() const { return count_; }
  int first_column(int k) const { return first_[k - 1]; }
  int last_column(int k) const { return last_[k - 1]; }
  int rest_column(int k) const { return rest_[k - 1]; }
  int max_fields() const { return max_fields_; }
  int delimiter_count() const { return ndelim_; }

 private:
  void scan(int max_fields, std::string_view line, int length);
  bool is_delimiter(char c) const;
  void set_field(int index, int rest, int first, int last);

  std::array<char, kMaxDelimiters> delimiters_{};  // parchr
  int ndelim_ = 0;
  bool first_call_ = true;  // first
  // Field table (parsav).
  int count_ = 0;
  std::array<int, kMaxFields> first_{};
  std::array<int, kMaxFields> last_{};
  int max_fields_ = 1;
  int line_length_ = 0;
  std::array<int, kMaxFields> rest_{};
};

}  // namespace common
