// The converter's three published tables read from memory, one of them
// replaced by arbitrary bytes (the first byte picks the mapping, the model
// species weights or the species properties), and the mechanism built from
// them; the files are not written (fuzz_mechgen_run writes them).
#include "in_memory.h"
#include "mechgen/compound_names.h"
#include "mechgen/mechanism_files.h"
#include "speciate/tables.h"

namespace {

constexpr std::string_view kMapping =
    "Mechanism,SPECIES_ID,Species,Moles\n"
    "M,1,ETH,1\nM,2,TOL,1\nM,2,PAR,3\nM,3,NVOL,1\nX,1,FOO,1\n";
constexpr std::string_view kWeights =
    "Mechanism,Species,SPEC_MW\nM,ETH,30.1\nM,PAR,14\nM,TOL,92.1\n";
constexpr std::string_view kProperties =
    "\"SPECIES_ID\",\"SPECIES_NAME\",\"NonVOCTOG\",\"SPEC_MW\"\n"
    "1,\"ethane\",0,30.07\n2,\"(1-methylpropyl)benzene\",0,134.22\n"
    "3,\"wax, paraffin\",1,\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text = fuzz::text_of(data + 1, size - 1);
  const int which = data[0] % 3;
  const auto table = [&](int k, std::string_view fixed) { return which == k ? text : fixed; };
  common::CaptureConsole console;
  const speciate::Messages messages{console};
  const auto input = [&](const char* name, std::string_view bytes) {
    return speciate::CsvInput::memory(name, bytes);
  };
  fuzz::ends_as_a_run_does([&] {
    const auto mapping =
        speciate::load_mapping(input("map.csv", table(0, kMapping)), "M", messages);
    const auto weights =
        speciate::load_model_species(input("mw.csv", table(1, kWeights)), "M", messages);
    const auto species =
        speciate::load_properties(input("props.csv", table(2, kProperties)), messages);
    const std::vector<std::string> names = mechgen::compound_names(species);
    if (names.empty()) return;
    for (const auto choice : {mechgen::WeightChoice::kEffective, mechgen::WeightChoice::kSpeciate})
      mechgen::build_mechanism("M", weights, mapping, species, names, choice);
  });
  return 0;
}
