// Compound names for SPECIATE species. Compound profile files separate fields
// by blanks, tabs and commas and need a blank between a name and its mass, so
// a name has at most 15 characters and none of blank, tab, comma, quotes or
// "!"; it must not begin with "." (a separator line) nor be one of the special
// compound names. The name is the species name made to fit: blanks become
// "_", commas ".", the other characters are left out, and it is cut to 15.
// Species whose names come out alike all end in "~" and their species ID
// instead, so a name does not depend on which other species a table holds
// beyond the one it is alike with.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "speciate/tables.h"

namespace mechgen {

// The published tables as the shared readers give them.
using speciate::MappingGroup;
using speciate::ModelSpeciesWeight;
using speciate::SpeciesProperties;

inline constexpr std::size_t kMaxCompoundName = 15;

// The name made to fit, before telling alike names apart.
std::string fitted_name(std::string_view species_name);

// One unique name per species, in the order given. Returns an empty vector
// when names could not be told apart (two species with the same ID).
std::vector<std::string> compound_names(const std::vector<SpeciesProperties>& species);

}  // namespace mechgen
