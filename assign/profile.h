// The figures of one profile while it is read and after it is finished: the
// mass sorted into classes, the profile species list (model species reached,
// with moles and mass), counts and moles. Named after the CSV columns.
#pragma once

#include <string>
#include <vector>

#include "common/text/fixed_text.h"

namespace assign {

struct ProfileSpecies {
  int species = 0;     // model species table index
  float split = 0.0f;  // moles (per unit mass after normalisation)
  float mass = 0.0f;   // mass (fraction after normalisation)
};

struct ProfileFigures {
  common::Name16 name;
  int name_length = 0;  // significant length as the line gave it (at most 16)
  std::string msg = ",ok";
  float input_wt = 0.0f;  // InputWt
  float asn_frc = 0.0f;   // AsnFrc
  float unr_frc = 0.0f;   // UNRfrc
  float nv_frc = 0.0f;    // NVfrc
  float noa_frc = 0.0f;   // NOAfrc
  float unk_frc = 0.0f;   // UNKfrc
  float nvoc_frc = 0.0f;  // nVOCfrc
  int compounds = 0;      // Compounds
  int asns = 0;           // Asn's
  float unassigned_moles = 0.0f;
  float total_moles = 0.0f;
  std::vector<ProfileSpecies> species;

  std::string_view name_text() const {
    return name.view().substr(0, static_cast<std::size_t>(name_length));
  }
};

// The profile species list holds each model species at most once, in the
// order first reached. Finding a species' entry goes through a slot per model
// species, so the cost does not depend on the length of the list.
class SpeciesListIndex {
 public:
  explicit SpeciesListIndex(int model_species)
      : slot_(static_cast<std::size_t>(model_species), -1) {}

  // Adds split and mass to the entry of `species`, appending one if needed.
  void add(std::vector<ProfileSpecies>& list, int species, float split, float mass) {
    int& slot = slot_[static_cast<std::size_t>(species)];
    if (slot < 0) {
      slot = static_cast<int>(list.size());
      list.push_back({species, split, mass});
      return;
    }
    ProfileSpecies& e = list[static_cast<std::size_t>(slot)];
    e.split = e.split + split;
    e.mass = e.mass + mass;
  }

  // Forgets the entries of a list that is about to be emptied.
  void reset(const std::vector<ProfileSpecies>& list) {
    for (const ProfileSpecies& e : list) slot_[static_cast<std::size_t>(e.species)] = -1;
  }

 private:
  std::vector<int> slot_;
};

}  // namespace assign
