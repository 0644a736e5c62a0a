// The assigner's model species file (MechID + "MS.DAT") as arbitrary bytes,
// read from memory, then the assignment file of mechanism FUZZ against it.
#include "in_memory.h"
#include "whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzz::expanded(data, size);
  common::CaptureConsole console;
  fuzz::ends_as_a_run_does([&] {
    assign::ModelSpeciesTable species =
        assign::load_model_species(fuzz::reader("FUZZMS.DAT", text), console);
    if (species.size() == 0 || species.special.nvol < 0 || species.special.noasn < 0 ||
        species.special.unkn < 0 || species.special.nrog < 0)
      std::abort();
    assign::load_assignments(fuzz::reader("FUZZASN.DAT", fuzz::kAssignments), "FUZZ",
                             std::move(species), console);
  });
  return 0;
}
