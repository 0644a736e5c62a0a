// Number fields and the free-form field scanner on arbitrary bytes: reading
// never fails other than by its error result, and every value read can be
// written in every field.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/number_format.h"
#include "common/number_read.h"
#include "common/stsubs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string out;
  for (int d : {0, 2, 3, 7, 8}) {
    float v = 0.0f;
    if (common::read_fixed(text, d, v)) {
      common::append_fixed(out, v, 7, 4);
      common::append_fixed(out, v, 9, 7);
      common::append_exponent(out, v, 10, 4);
      common::append_list_real(out, v);
    }
  }
  std::int32_t i = 0;
  if (common::read_integer(text, i)) common::append_integer(out, i, 3);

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
