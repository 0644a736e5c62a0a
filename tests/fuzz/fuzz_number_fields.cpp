// Number fields and the free-form field scanner on arbitrary bytes: reading
// never fails other than by its error result, and every value read comes
// back from what is written of it: exactly from nine significant digits, and
// as the same text from each field the programs write.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "common/numbers/number_format.h"
#include "common/numbers/number_read.h"
#include "common/text/stsubs.h"
#include "tests/field_scanner.h"

namespace {

void require(bool holds, std::string_view what, std::string_view text) {
  if (holds) return;
  std::fprintf(stderr, "%.*s: [%.*s]\n", static_cast<int>(what.size()), what.data(),
               static_cast<int>(text.size()), text.data());
  std::abort();
}

// The value read back from a written field gives the same text again (a
// value that reads back as zero may have been written with a minus sign,
// which zero itself never is). A subnormal value holds fewer significant
// digits than the field shows, so the nearest float to the text may write
// one unit lower or higher: only its sign is checked.
void same_text_again(const std::string& written, int d, float value,
                     std::string (*write)(float, int, int), int w) {
  const std::optional<float> read = common::read_fixed(written, d);
  require(read.has_value(), "a written field does not read", written);
  const float back = read.value_or(0.0f);
  if (std::isnormal(back))
    require(write(back, w, d) == written, "a field read back writes otherwise", written);
  require(std::signbit(back) == std::signbit(value) || back == 0.0f,
          "a field read back changes sign", written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int d : {0, 2, 3, 7, 8}) {
    const std::optional<float> read = common::read_fixed(text, d);
    if (!read) continue;
    const float v = *read;
    if (!std::isfinite(v)) continue;
    // Nine significant digits tell every float apart.
    const std::string nine = common::format_exponent(v, 16, 8);
    require(common::read_fixed(nine, 8) == v, "nine digits do not read back", nine);
    same_text_again(common::format_fixed(v, 7, 4), 4, v, common::format_fixed, 7);
    same_text_again(common::format_fixed(v, 9, 7), 7, v, common::format_fixed, 9);
    same_text_again(common::format_exponent(v, 10, 4), 4, v, common::format_exponent, 10);
    std::string list;
    common::append_list_real(list, v);
    require(list.size() >= 15, "a list-form real is narrower than its field", list);
  }
  if (const std::optional<std::int32_t> i = common::read_integer(text)) {
    const std::string written = common::format_integer(*i, 3);
    require(common::read_integer(written) == *i, "an integer does not read back", written);
  }

  common::FieldScanner scanner;
  const common::Fields fields = scanner.parse0(3, text, static_cast<int>(size));
  char field[16];
  for (int k = 0; k <= 4; ++k) {
    fields.text(k, field, 16);
    fields.rest(k, field, 16);
    fields.real(k);
    fields.integer_or(k, 7);
  }
  if (!text.empty())
    scanner.parse0(-static_cast<int>(data[0] % 3) - 1, text.substr(1), static_cast<int>(size % 9));
  return 0;
}
