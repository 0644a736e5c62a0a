// Record layouts: the parenthesised column-descriptor notation in which fixed
// column records are described, e.g. "(A16,F8.3,6X,I1,2X,A16)". One Layout is
// compiled once from its notation and then used to read values out of a text
// buffer or a file, or to write values as records.
//
// Descriptors: A, Aw, Iw, Fw.d, 1PEw.d, nX, 'literal', /, repeat counts (30A7)
// and repeated groups (10(A16,F7.3,1X)). Blanks outside quotes are ignored.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace common {

class LineReader;

// One value to write.
class OutValue {
 public:
  enum class Kind { kText, kInteger, kReal };
  static OutValue text(std::string_view t) { return OutValue(Kind::kText, t, 0, 0.0f); }
  static OutValue integer(std::int64_t i) { return OutValue(Kind::kInteger, {}, i, 0.0f); }
  static OutValue real(float r) { return OutValue(Kind::kReal, {}, 0, r); }
  Kind kind;
  std::string_view text_value;
  std::int64_t integer_value;
  float real_value;

 private:
  OutValue(Kind k, std::string_view t, std::int64_t i, float r)
      : kind(k), text_value(t), integer_value(i), real_value(r) {}
};

// One place to read a value into. A text value is a fixed-length field of
// `length` characters.
class InValue {
 public:
  enum class Kind { kText, kInteger, kReal };
  static InValue text(char* chars, std::size_t length) {
    return InValue(Kind::kText, chars, length, nullptr, nullptr);
  }
  static InValue integer(std::int32_t& i) {
    return InValue(Kind::kInteger, nullptr, 0, &i, nullptr);
  }
  static InValue real(float& r) { return InValue(Kind::kReal, nullptr, 0, nullptr, &r); }
  Kind kind;
  char* chars;
  std::size_t length;
  std::int32_t* integer_target;
  float* real_target;

 private:
  InValue(Kind k, char* c, std::size_t n, std::int32_t* i, float* r)
      : kind(k), chars(c), length(n), integer_target(i), real_target(r) {}
};

enum class ReadOutcome { kNormal, kEnd, kError };

// The columns of a record from `col` (0-based) on, at most `w` of them: a
// field that runs past the record's end is cut there, and one that begins
// beyond it is empty. Number fields ignore blanks wherever they stand, so a
// cut Fw.d field reads as the blank-padded one would.
inline std::string_view record_columns(std::string_view rec, std::size_t col, std::size_t w) {
  return col < rec.size() ? rec.substr(col, w) : std::string_view();
}

class Layout {
 public:
  // Throws std::invalid_argument when the notation is malformed.
  explicit Layout(std::string_view notation);

  // Writes the values; returns the records produced (without terminators).
  std::vector<std::string> write(std::span<const OutValue> values) const;
  std::vector<std::string> write(std::initializer_list<OutValue> values) const {
    return write(std::span<const OutValue>(values.begin(), values.size()));
  }
  // Writes values that form exactly one record.
  std::string write_one(std::span<const OutValue> values) const;
  std::string write_one(std::initializer_list<OutValue> values) const {
    return write_one(std::span<const OutValue>(values.begin(), values.size()));
  }
  // Writes into a text buffer of `length` characters: the text left-aligned
  // and padded with blanks (never cut: a longer text is returned whole).
  std::string write_buffer(std::span<const OutValue> values, std::size_t length) const;

  // Reads the values from a text buffer; columns beyond its end read as
  // blanks. A read that would need a second record gives kEnd.
  ReadOutcome read_buffer(std::string_view buffer, std::span<const InValue> values) const;
  ReadOutcome read_buffer(std::string_view buffer, std::initializer_list<InValue> values) const {
    return read_buffer(buffer, std::span<const InValue>(values.begin(), values.size()));
  }
  // Reads the values from the next record(s) of a file (records cut to
  // `width` characters). kEnd when a record is needed and the file has none.
  ReadOutcome read_file(LineReader& file, std::size_t width, std::span<const InValue> values) const;

 private:
  struct Item {
    enum class Kind { kA, kI, kF, kE, kX, kLiteral, kSlash };
    Kind kind;
    int w = 0;  // 0 for A without a width
    int d = 0;
    std::string literal;
    bool is_data() const {
      return kind == Kind::kA || kind == Kind::kI || kind == Kind::kF || kind == Kind::kE;
    }
  };
  class Parser;
  template <typename NextRecord>
  ReadOutcome read(std::string_view first, NextRecord&& next,
                   std::span<const InValue> values) const;

  std::vector<Item> items_;    // repeat counts and groups expanded
  std::size_t reversion_ = 0;  // where the walk resumes when values remain
};

}  // namespace common
