// The assigner's mechanism assignment file (MechID + "ASN.DAT", any of its
// three record formats) as arbitrary bytes, read from memory against the
// model species of mechanism FUZZ.
#include "in_memory.h"
#include "whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The model species are loaded once; each input's load takes a copy.
  static const assign::ModelSpeciesTable* const species = [] {
    common::CaptureConsole quiet;
    return new assign::ModelSpeciesTable(
        assign::load_model_species(fuzz::reader("FUZZMS.DAT", fuzz::kModelSpecies), quiet));
  }();
  const std::string text = fuzz::expanded(data, size);
  common::CaptureConsole console;
  fuzz::ends_as_a_run_does([&] {
    const assign::MechanismTables tables =
        assign::load_assignments(fuzz::reader("FUZZASN.DAT", text), "FUZZ", *species, console);
    // Every compound's slice lies in the assignment list and names a model
    // species of the table.
    for (int i = 0; i < tables.compounds.size(); ++i) {
      const assign::Compound& c = tables.compounds[i];
      if (c.last < c.first) continue;
      if (c.first < 0 || c.last >= tables.assignments.size()) std::abort();
      for (const assign::Assignment& a : tables.assignments.slice(c))
        if (a.species < 0 || a.species >= tables.model_species.size()) std::abort();
    }
  });
  return 0;
}
