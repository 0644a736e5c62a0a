// List form: the layout-free way console messages are written. The first
// value is preceded by one blank; two texts in a row are joined with nothing
// between them; every other pair of neighbouring values is separated by one
// blank. Integers take 11 columns, reals 15.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace common {

class ListLine {
 public:
  ListLine& text(std::string_view t);
  ListLine& integer(std::int64_t value);
  ListLine& real(float value);
  const std::string& str() const { return line_; }
  operator std::string_view() const { return line_; }

 private:
  enum class Last { kNone, kText, kNumber };
  void separate(Last next);
  std::string line_;
  Last last_ = Last::kNone;
};

}  // namespace common
