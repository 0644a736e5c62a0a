// Fixed-length, blank-padded text fields: the form every name takes in the
// data files (compound, model species and profile names are 16 columns).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace common {

// Position of the last non-blank character (0 when the text is all blank).
// Only the space counts as a blank.
inline std::size_t significant_length(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return n;
}

inline std::string_view trim_trailing(std::string_view text) {
  return text.substr(0, significant_length(text));
}

template <std::size_t N>
class FixedText {
 public:
  FixedText() { chars_.fill(' '); }
  // Cuts a longer text to N characters and pads a shorter one with blanks.
  explicit FixedText(std::string_view text) { assign(text); }

  void assign(std::string_view text) {
    if (text.size() >= N) {  // the usual case in fixed-column records: one copy
      std::memcpy(chars_.data(), text.data(), N);
      return;
    }
    const std::size_t n = text.size();
    std::copy_n(text.data(), n, chars_.data());
    std::fill(chars_.begin() + static_cast<std::ptrdiff_t>(n), chars_.end(), ' ');
  }

  static constexpr std::size_t width() { return N; }
  std::string_view view() const { return {chars_.data(), N}; }
  std::string_view trimmed() const { return view().substr(0, length()); }
  std::size_t length() const { return significant_length(view()); }
  // The field counts as blank when its first character is a blank.
  bool blank() const { return chars_[0] == ' '; }
  // Whether every character is a blank (length() is 0), in one comparison.
  bool all_blanks() const { return std::memcmp(chars_.data(), kBlanks.data(), N) == 0; }
  char operator[](std::size_t i) const { return chars_[i]; }
  char* data() { return chars_.data(); }
  const char* data() const { return chars_.data(); }

  friend bool operator==(const FixedText& a, const FixedText& b) {
    return std::memcmp(a.chars_.data(), b.chars_.data(), N) == 0;
  }

 private:
  static constexpr std::array<char, N> kBlanks = [] {
    std::array<char, N> blanks{};
    blanks.fill(' ');
    return blanks;
  }();
  std::array<char, N> chars_;
};

using Name16 = FixedText<16>;

}  // namespace common
