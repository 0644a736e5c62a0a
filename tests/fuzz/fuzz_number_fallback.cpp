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
#include <optional>
#include <string>
#include <string_view>

#include "common/numbers/number_exact.h"
#include "common/numbers/number_format.h"
#include "common/numbers/number_read.h"

namespace {

void require(bool holds, const std::string& what, std::uint32_t bits, int w, int d,
             std::string_view text) {
  if (holds) return;
  std::fprintf(stderr, "%s: 0x%08X w=%d d=%d [%.*s]\n", what.c_str(), bits, w, d,
               static_cast<int>(text.size()), text.data());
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

// One edit descriptor: its exact form, public routine, field put in place
// and room.
struct Descriptor {
  const char* name;
  void (*exact)(std::string&, float, int, int);
  std::string (*format)(float, int, int);
  char* (*put)(char*, float, int, int);
  int (*room)(int, int);
};

constexpr Descriptor kDescriptors[] = {
    {"F", common::append_fixed_exact, common::format_fixed, common::put_fixed,
     [](int w, int d) { return common::max_fixed_length(w, d); }},
    {"1PE", common::append_exponent_exact, common::format_exponent, common::put_exponent,
     [](int w, int d) { return common::max_exponent_length(w, d); }},
};

void check(std::uint32_t bits, int w, int d) {
  float v = 0.0f;
  std::memcpy(&v, &bits, sizeof v);

  for (const Descriptor& form : kDescriptors) {
    std::string exact;
    form.exact(exact, v, w, d);
    const int room = form.room(w, d);
    const std::string what = form.name;
    require(static_cast<int>(exact.size()) <= room && static_cast<int>(exact.size()) >= w,
            what + ": an exact field outside its room", bits, w, d, exact);
    require(form.format(v, w, d) == exact, what + " differs from its exact form", bits, w, d,
            exact);
    require(put_in_room(form.put, v, w, d, room) == exact,
            what + " put differs from its exact form", bits, w, d, exact);
    if (form.put == common::put_exponent && d >= 8 && std::isfinite(v)) {
      require(common::read_fixed(exact, d) == v, "nine significant digits do not read back", bits,
              w, d, exact);
    }
  }

  std::string exact;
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
