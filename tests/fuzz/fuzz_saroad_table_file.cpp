// The pre-processor's SAROAD table (SARtype + "SARID.DAT") as arbitrary bytes
// read from memory, then a small database file converted with it.
#include "tables_in_memory.h"
#include "whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzz::expanded(data, size);
  common::CaptureConsole console;
  fuzz::ends_as_a_run_does([&] {
    prep::SaroadTable saroad;
    saroad.load(fuzz::reader("CASARID.DAT", text), "CASARID.DAT", fuzz::fixed_compound_table(),
                console);
    fuzz::convert_in_memory(fuzz::fixed_compound_table(), &saroad, fuzz::kDatabase, false, console);
  });
  return 0;
}
