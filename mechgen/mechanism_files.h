// A mechanism in the system's own files: the model species file
// (<MechID>MS.DAT), the mechanism assignment file in record format 2
// (<MechID>ASN.DAT), and the pre-processor's tables for SPECIATE species IDs
// (S40SARID.DAT: species ID to UID; SPECASN.DAT: UID to compound).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "speciate/tables.h"

namespace mechgen {

// The published tables as the shared readers give them.
using speciate::MappingGroup;
using speciate::ModelSpeciesWeight;
using speciate::SpeciesProperties;

// How the compound molecular weight is chosen.
enum class WeightChoice {
  kEffective,  // sum of moles x model species MW over the mapping
  kSpeciate,   // the SPECIATE molecular weight
};

// Every group of record format 2 is read, at most 9 per record.
inline constexpr std::size_t kMaxGroups = 9;

struct ModelSpeciesLine {
  std::string name;
  std::string mw_field;  // 7 columns
};

struct CompoundRecord {
  long species_id = 0;
  std::string name;      // at most 15 characters
  std::string mw_field;  // 8 columns
  bool voc = true;
  std::vector<std::pair<std::string, std::string>> groups;  // name, 7-column yield
};

// Something of the inputs the files cannot carry as given, with what was done
// instead.
struct Problem {
  std::string what;
};

struct Counts {
  int assigned = 0, non_volatile = 0, inert = 0, unassigned = 0;
};

struct Mechanism {
  std::string id;
  std::vector<ModelSpeciesLine> model_species;
  std::vector<CompoundRecord> compounds;  // by species ID
  std::size_t columns = 1;                // groups of the widest record
  Counts counts;
  std::vector<Problem> problems;
};

// Builds the records. Every species of the properties table becomes a
// compound; one without a mapping, or whose mapping the files cannot express
// (a model species the mechanism does not list, more than 9 groups, a value
// that does not fit its field, a special model species among other groups),
// becomes an unassigned compound (first model species NOASN) and is reported.
// Mapped species missing from the properties table are reported and left out.
Mechanism build_mechanism(const std::string& id, const std::vector<ModelSpeciesWeight>& weights,
                          const std::map<long, std::vector<MappingGroup>>& mapping,
                          const std::vector<SpeciesProperties>& species,
                          const std::vector<std::string>& names, WeightChoice choice);

// Writes the four files into the directory `dir` (which must exist).
void write_model_species_file(const std::string& dir, const Mechanism& m,
                              const std::string& source);
void write_assignment_file(const std::string& dir, const Mechanism& m, const std::string& source,
                           WeightChoice choice);
void write_species_tables(const std::string& dir, const Mechanism& m, const std::string& source);

}  // namespace mechgen
