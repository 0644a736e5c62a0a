// The pre-processor's compound assignment table ("SPECASN.DAT") as arbitrary
// bytes read from memory, then a small database file converted with it, in
// SAROAD and in direct mode (the first byte chooses).
#include "tables_in_memory.h"
#include "whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text = fuzz::expanded(data + 1, size - 1);
  common::CaptureConsole console;
  fuzz::ends_as_a_run_does([&] {
    prep::CompoundAssignmentTable compounds;
    compounds.load(fuzz::reader("SPECASN.DAT", text), console);
    if (data[0] % 2 == 0) {
      prep::SaroadTable saroad;
      saroad.load(fuzz::reader("CASARID.DAT", fuzz::kSaroadTable), "CASARID.DAT", compounds,
                  console);
      fuzz::convert_in_memory(compounds, &saroad, fuzz::kDatabase, false, console);
    } else {
      fuzz::convert_in_memory(compounds, nullptr, fuzz::kDirectDatabase, false, console);
    }
  });
  return 0;
}
