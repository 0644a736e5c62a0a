/*
 * Turns species names into distinct short names that a compound file can hold. One pass fits each
 * name and counts how often each result occurs, a second marks the repeated, empty or reserved
 * ones with "~" and the species ID, and a last check gives up the whole list if two names still
 * agree.
 */
#include "mechgen/compound_names.h"

#include <unordered_map>
#include <unordered_set>

namespace mechgen {
namespace {

bool special_name(std::string_view name) {
  return name == "NONVOL" || name == "NOASN" || name == "UNKNOWN" || name == "INERT";
}

}  // namespace

std::string fitted_name(std::string_view species_name) {
  std::string name;
  for (const char c : species_name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == ' ' || c == '\t') {
      name += '_';
    } else if (c == ',') {
      name += '.';
    } else if (u > 0x20 && u < 0x7F && c != '"' && c != '\'' && c != '!') {
      name += c;
    }
  }
  // Tested after characters were dropped, so a comma that came to the front is caught too: `",A"`
  // becomes ".A", then "_A".
  if (!name.empty() && name[0] == '.') name[0] = '_';
  if (name.size() > kMaxCompoundName) name.resize(kMaxCompoundName);
  return name;
}

std::vector<std::string> compound_names(const std::vector<SpeciesProperties>& species) {
  std::vector<std::string> names;
  names.reserve(species.size());
  std::unordered_map<std::string, int> uses;
  for (const SpeciesProperties& s : species) {
    names.push_back(fitted_name(s.name));
    ++uses[names.back()];
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string& name = names[i];
    // The counts date from before any suffix was added, so each of the alike names is marked, not
    // just the later ones.
    if (uses[name] > 1 || name.empty() || special_name(name)) {
      std::string suffix(1, '~');
      suffix += std::to_string(species[i].id);
      // The name gives way, never the ID: with ID 1234 the suffix takes 5 characters and the name
      // keeps 10.
      if (name.size() + suffix.size() > kMaxCompoundName) {
        name.resize(kMaxCompoundName > suffix.size() ? kMaxCompoundName - suffix.size() : 0);
      }
      name += suffix;
    }
  }
  // Fitting keeps a "~" in a species name, so a marked name could equal an unmarked one; equal IDs
  // also end up here.
  std::unordered_set<std::string> seen;
  for (const std::string& name : names) {
    if (!seen.insert(name).second) return {};
  }
  return names;
}

}  // namespace mechgen
