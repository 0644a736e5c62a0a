// The model species table of a mechanism: the lumped species the air-quality
// model carries, each with its molecular weight, loaded from the model
// species file (MechID + "MS.DAT").
//
// Indices are 0-based positions in file order. Duplicate names are kept; a
// lookup by name gives the first entry of that name, except for the four
// special model species, whose index follows the last entry of their name.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "common/formats/capacities.h"
#include "common/text/console.h"
#include "common/text/first_match_index.h"
#include "common/text/fixed_text.h"
#include "common/text/line_reader.h"

namespace assign {

// Capacity of the model species table.
inline constexpr int kMaxModelSpecies = common::capacity::kMaxMs;  // MAXMS

struct ModelSpecies {
  common::Name16 name;
  int length = 0;   // significant length of the name
  float mw = 0.0f;  // molecular weight; 1.0 for the special model species
};

// Table indices of the special model species; all four are valid once the
// table has been loaded.
struct SpecialSpecies {
  int nvol = -1;   // NVOL: non-volatile mass
  int noasn = -1;  // NOASN: unassigned mass
  int unkn = -1;   // UNKN: unknown mass
  int nrog = -1;   // NROG: inert, unreactive mass
};

class ModelSpeciesTable {
 public:
  ModelSpeciesTable();

  int size() const { return static_cast<int>(entries_.size()); }
  bool full() const { return size() >= kMaxModelSpecies; }
  const ModelSpecies& operator[](int i) const { return entries_[static_cast<std::size_t>(i)]; }
  const std::vector<ModelSpecies>& entries() const { return entries_; }

  // Index of the first entry named `name`, or -1.
  int find(const common::Name16& name) const;

  // Appends an entry (no capacity check) and returns its index.
  int append(const common::Name16& name, float mw);

  SpecialSpecies special;

 private:
  std::vector<ModelSpecies> entries_;
  common::FirstMatchIndex<16, kMaxModelSpecies> first_index_;
};

// Loads the model species file `path`. On any failure writes its messages to
// the console and throws common::Failure (status 1).
ModelSpeciesTable load_model_species(const std::string& path, common::Console& console);
// The same from a reader opened on the file (or on its text).
ModelSpeciesTable load_model_species(std::unique_ptr<common::LineReader> file,
                                     common::Console& console);

}  // namespace assign
