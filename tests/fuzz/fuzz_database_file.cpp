// The pre-processor's database file as arbitrary bytes read from memory, with
// SAROAD codes (CA) or UIDs (NONE); the first byte chooses, and whether the
// file is converted in small pieces on two worker threads (one input in
// sixty-four: starting threads costs more than converting a short file).
#include "tables_in_memory.h"
#include "whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const prep::SaroadTable* const saroad = [] {
    auto* t = new prep::SaroadTable;
    common::CaptureConsole console;
    t->load(fuzz::reader("CASARID.DAT", fuzz::kSaroadTable), "CASARID.DAT",
            fuzz::fixed_compound_table(), console);
    return t;
  }();
  if (size == 0) return 0;
  const std::string text = fuzz::expanded(data + 1, size - 1);
  common::CaptureConsole console;
  fuzz::ends_as_a_run_does([&] {
    fuzz::convert_in_memory(fuzz::fixed_compound_table(), data[0] % 2 == 0 ? saroad : nullptr, text,
                            data[0] % 64 == 63, console);
  });
  return 0;
}
