// The published tables that both mechgen and smokeset read: the mapping of SPECIATE
// species to model species (moles per mole, for many mechanisms), the model
// species' molecular weights, and the SPECIATE species properties.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "speciate/csv_file.h"

namespace speciate {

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
std::vector<ModelSpeciesWeight> load_model_species(const CsvInput& input,
                                                   const std::string& mechanism,
                                                   const Messages& messages);

// Groups of every species mapped in one mechanism, each species' groups in
// file order. Columns Mechanism, SPECIES_ID, Species, Moles. A mechanism the
// table does not hold ends the run with status 1, naming the ones it does.
std::map<long, std::vector<MappingGroup>> load_mapping(const CsvInput& input,
                                                       const std::string& mechanism,
                                                       const Messages& messages);

// Every species, ordered by ID. Columns SPECIES_ID, SPECIES_NAME, NonVOCTOG
// (0/1 or FALSE/TRUE), SPEC_MW (may be empty). A repeated ID ends the run.
std::vector<SpeciesProperties> load_properties(const CsvInput& input, const Messages& messages);

// Every mechanism's model species, mechanisms in order of first appearance.
// Mechanism and model species names must be plain (letters, digits, "_-.+()[]"):
// they go into file names and into fields of GSPRO lines.
struct MechanismWeights {
  std::string mechanism;
  std::vector<ModelSpeciesWeight> model_species;
};
std::vector<MechanismWeights> load_all_model_species(const CsvInput& input,
                                                     const Messages& messages);

// Every row of the mapping, for every mechanism, handed to `row` in file
// order (mechanism, species ID, model species, moles): one pass, nothing
// held, so that a reader builds what it needs of the twelve mechanisms.
struct MappingRow {
  std::string_view mechanism;
  long species_id = 0;
  std::string_view model_species;
  double moles = 0.0;
};
void read_mapping_rows(const CsvInput& input, const Messages& messages,
                       const std::function<void(const MappingRow&)>& row);

// A number as the tables write it (blanks around it and a leading "+"
// allowed, finite); false otherwise.
bool parse_number(std::string_view text, double& value);
// A positive whole number; false otherwise.
bool parse_id(std::string_view text, long& value);
// The current record's species ID, or the run ends with the record's location.
long species_id(const CsvFile& file, std::string_view text);

}  // namespace speciate
