#include "common/system/failure.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace common {
namespace {

// The length of the UTF-8 sequence of a printable character at the start of
// text, or 0: control characters (C0, DEL, C1) and malformed sequences are
// not printable.
std::size_t printable_length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b = byte(0);
  if (b >= 0x20 && b < 0x7F) return 1;
  if (b < 0xC2 || b > 0xF4) return 0;
  const std::size_t n = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  if (text.size() < n) return 0;
  // The second byte's range excludes overlong forms, surrogates and code
  // points above U+10FFFF; C2 80..9F are the C1 controls.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (b == 0xC2) low = 0xA0;
  if (b == 0xE0) low = 0xA0;
  if (b == 0xED) high = 0x9F;
  if (b == 0xF0) low = 0x90;
  if (b == 0xF4) high = 0x8F;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return n;
}

std::string shown(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const char c = text[0];
    const std::size_t n = printable_length(text);
    if (n > 0) {
      out.append(text.substr(0, n));
    } else if (c == '\t') {
      out.append("\\t");
    } else {
      const auto b = static_cast<unsigned char>(c);
      out.append("\\x");
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0xF]);
    }
    text.remove_prefix(n > 0 ? n : 1);
  }
  return out;
}

}  // namespace

std::string shown_text(std::string_view text) {
  return shown(text);
}

std::string describe(const LineLocation& where) {
  if (where.end_of_file)
    return shown(where.file) + ": end of file after line " + std::to_string(where.line);
  return shown(where.file) + ":" + std::to_string(where.line) + ": " + shown(where.text);
}

}  // namespace common
