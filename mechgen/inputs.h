// The three published tables the converter reads: the mapping of SPECIATE
// species to model species (moles per mole, for many mechanisms), the model
// species' molecular weights, and the SPECIATE species properties.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/line_io.h"

namespace mechgen {

struct ModelSpeciesWeight {
  std::string name;
  double mw = 0.0;
};

struct MappingGroup {
  std::string model_species;
  double moles = 0.0;
};

struct SpeciesProperties {
  long id = 0;
  std::string name;
  bool non_voc = false;
  double mw = 0.0;  // 0 when the table gives none
};

// Model species of one mechanism, in file order. Columns Mechanism, Species,
// SPEC_MW.
std::vector<ModelSpeciesWeight> load_model_species(const std::string& path,
                                                   const std::string& mechanism,
                                                   common::Console& console);

// Groups of every species mapped in one mechanism, each species' groups in
// file order. Columns Mechanism, SPECIES_ID, Species, Moles. A mechanism the
// table does not hold ends the run with status 1, naming the ones it does.
std::map<long, std::vector<MappingGroup>> load_mapping(const std::string& path,
                                                       const std::string& mechanism,
                                                       common::Console& console);

// Every species, ordered by ID. Columns SPECIES_ID, SPECIES_NAME, NonVOCTOG
// (0/1 or FALSE/TRUE), SPEC_MW (may be empty). A repeated ID ends the run.
std::vector<SpeciesProperties> load_properties(const std::string& path, common::Console& console);

}  // namespace mechgen
