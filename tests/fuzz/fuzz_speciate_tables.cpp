// The readers of EPA's published tables (speciate/) on arbitrary bytes in
// memory: the first byte picks the reader (the CSV record reader itself, or
// one of the table loaders), the rest is the table. Every read must end with
// the records or with status 1 after a message; nothing may crash or hang.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/system/run_end.h"
#include "speciate/csv_file.h"
#include "speciate/tables.h"
#include "tests/capture_console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const speciate::CsvInput input = speciate::CsvInput::memory("table.csv", bytes);
  common::CaptureConsole console;
  const speciate::Messages messages{console, (data[0] & 0x80) != 0, "fuzz"};
  try {
    switch (data[0] % 6) {
      case 0: {
        speciate::CsvFile file(input, {"A", "B"}, messages);
        std::vector<std::string> values;
        while (file.next(values)) {
          if (values.size() != 2) std::abort();
        }
        break;
      }
      case 1:
        speciate::read_mapping_rows(input, messages, [](const speciate::MappingRow& r) {
          if (r.mechanism.empty() || r.model_species.empty() || r.species_id <= 0) std::abort();
        });
        break;
      case 2:
        speciate::load_all_model_species(input, messages);
        break;
      case 3:
        speciate::load_properties(input, messages);
        break;
      case 4:
        speciate::load_mapping(input, "M", messages);
        break;
      default:
        speciate::load_model_species(input, "M", messages);
        break;
    }
  } catch (const common::Failure& end) {
    if (end.status != common::ExitStatus::kInputFailure) std::abort();
  }
  return 0;
}
