// The exact form of the number fields on any value and field: every six
// bytes are a float's bit pattern, a field width and a number of decimals,
// written in Fw.d and 1PEw.d (and the float in the list form) by the exact
// form, which the fast form hands over to only for the rare values and
// fields the programs' own fuzz targets hardly reach. The exact text must be
// the public routine's text, fit the room its callers leave, and, with nine
// significant digits or more, read back as the same float.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "common/number_exact.h"
#include "common/number_format.h"
#include "common/number_read.h"

namespace {

void require(bool holds, std::string_view what, std::uint32_t bits, int w, int d,
             std::string_view text) {
  if (holds) return;
  std::fprintf(stderr, "%.*s: 0x%08X w=%d d=%d [%.*s]\n", static_cast<int>(what.size()),
               what.data(), bits, w, d, static_cast<int>(text.size()), text.data());
  std::abort();
}

// The field put into a buffer of exactly the room it may take, so that a
// write past it is caught by the sanitizers.
template <class Put>
std::string put_in_room(Put put, float value, int w, int d, int room) {
  const auto buffer = std::make_unique<char[]>(static_cast<std::size_t>(room));
  const char* const end = put(buffer.get(), value, w, d);
  return std::string(static_cast<const char*>(buffer.get()), end);
}

void check(std::uint32_t bits, int w, int d) {
  float v = 0.0f;
  std::memcpy(&v, &bits, sizeof v);

  std::string exact;
  common::append_fixed_exact(exact, v, w, d);
  const int fixed_room = common::max_fixed_length(w, d);
  require(static_cast<int>(exact.size()) <= fixed_room && static_cast<int>(exact.size()) >= w,
          "an exact F field outside its room", bits, w, d, exact);
  require(common::format_fixed(v, w, d) == exact, "F differs from its exact form", bits, w, d,
          exact);
  require(put_in_room(common::put_fixed, v, w, d, fixed_room) == exact,
          "F put differs from its exact form", bits, w, d, exact);

  exact.clear();
  common::append_exponent_exact(exact, v, w, d);
  const int exponent_room = common::max_exponent_length(w, d);
  require(static_cast<int>(exact.size()) <= exponent_room && static_cast<int>(exact.size()) >= w,
          "an exact 1PE field outside its room", bits, w, d, exact);
  require(common::format_exponent(v, w, d) == exact, "1PE differs from its exact form", bits, w, d,
          exact);
  require(put_in_room(common::put_exponent, v, w, d, exponent_room) == exact,
          "1PE put differs from its exact form", bits, w, d, exact);
  if (d >= 8 && std::isfinite(v)) {
    float back = 0.0f;
    require(common::read_fixed(exact, d, back) && back == v,
            "nine significant digits do not read back", bits, w, d, exact);
  }

  exact.clear();
  common::append_list_real_exact(exact, v);
  std::string list;
  common::append_list_real(list, v);
  require(list == exact, "a list-form real differs from its exact form", bits, 15, 0, exact);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (std::size_t at = 0; at + 6 <= size; at += 6) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, data + at, sizeof bits);
    // Widths to 60 columns, decimals to 24: past the fast form's reach.
    const int w = data[at + 4] % 61;
    const int d = data[at + 5] % 25;
    check(bits, w, d);
  }
  return 0;
}
