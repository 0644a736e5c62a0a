/*
 * Loads the model species, mapping and species property tables through CsvFile and converts their
 * text to numbers. The first bad value ends the run through CsvFile::fail, so a caller gets either
 * a complete result or none. The first two loaders keep the rows of one mechanism, while the third
 * keeps every row, sorted by species ID, and refuses repeated IDs.
 */
#include "mechgen/inputs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "common/list_form.h"
#include "common/run_end.h"
#include "mechgen/csv_file.h"

namespace mechgen {
namespace {

// Blanks around the number are allowed, but the rest must be used up: "12x" and an all-blank text
// fail. The finite test is needed because from_chars also accepts "inf" and "nan".
bool parse_number(const std::string& text, double& value) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  while (first < last && *first == ' ') ++first;
  while (last > first && last[-1] == ' ') --last;
  // from_chars takes a minus sign but no plus sign.
  if (first < last && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  return error == std::errc() && end == last && first < last && std::isfinite(value);
}

// Stricter than parse_number: no blanks or plus sign are skipped, so " 12" fails, as does "12.0",
// where reading stops at the point. An ID too large for long is an error too.
bool parse_id(const std::string& text, long& value) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, value);
  return error == std::errc() && end == last && first < last && value > 0;
}

// fail does not return, so an ID handed back is always positive.
long species_id(const CsvFile& file, const std::string& text) {
  long id = 0;
  if (!parse_id(text, id)) file.fail("SPECIES_ID is not a positive whole number");
  return id;
}

}  // namespace

std::vector<ModelSpeciesWeight> load_model_species(const std::string& path,
                                                   const std::string& mechanism,
                                                   common::Console& console) {
  CsvFile file(path, {"Mechanism", "Species", "SPEC_MW"}, console);
  std::vector<ModelSpeciesWeight> result;
  std::vector<std::string> v;
  while (file.next(v)) {
    // Rows of other mechanisms are passed over before their weight is read, so a bad weight there
    // does no harm. If no row matches, the result is empty and no message is given, unlike in
    // load_mapping.
    if (v[0] != mechanism) continue;
    ModelSpeciesWeight ms{v[1], 0.0};
    if (!parse_number(v[2], ms.mw) || !(ms.mw > 0.0)) {
      file.fail("SPEC_MW is not a positive number");
    }
    result.push_back(std::move(ms));
  }
  return result;
}

std::map<long, std::vector<MappingGroup>> load_mapping(const std::string& path,
                                                       const std::string& mechanism,
                                                       common::Console& console) {
  CsvFile file(path, {"Mechanism", "SPECIES_ID", "Species", "Moles"}, console);
  std::map<long, std::vector<MappingGroup>> result;
  std::set<std::string> mechanisms;
  std::vector<std::string> v;
  while (file.next(v)) {
    if (v[0] != mechanism) {
      // Kept just for the message below; the set lists each name once, in sorted order.
      mechanisms.insert(v[0]);
      continue;
    }
    MappingGroup group{v[2], 0.0};
    // Zero and negative moles are accepted; a blank field is not.
    if (!parse_number(v[3], group.moles)) file.fail("Moles is not a number");
    // A species may have several rows; its groups gather under one ID in file order.
    result[species_id(file, v[1])].push_back(std::move(group));
  }
  if (result.empty()) {
    console.out(
        common::ListLine().text("Mechanism ").text(mechanism).text(" is not in ").text(path));
    common::ListLine known;
    known.text("Mechanisms there:");
    for (const std::string& m : mechanisms) known.text(" ").text(m);
    console.out(known);
    throw common::RunEnd{common::ExitStatus::kInputFailure};
  }
  return result;
}

std::vector<SpeciesProperties> load_properties(const std::string& path, common::Console& console) {
  CsvFile file(path, {"SPECIES_ID", "SPECIES_NAME", "NonVOCTOG", "SPEC_MW"}, console);
  std::vector<SpeciesProperties> result;
  std::vector<std::string> v;
  while (file.next(v)) {
    SpeciesProperties p;
    p.id = species_id(file, v[0]);
    p.name = v[1];
    // Only these four spellings pass: "True", "1.0" or a blank field ends the run.
    if (v[2] == "1" || v[2] == "TRUE") {
      p.non_voc = true;
    } else if (v[2] != "0" && v[2] != "FALSE") {
      file.fail("NonVOCTOG is neither 0/1 nor FALSE/TRUE");
    }
    // A blank weight is allowed and leaves mw as SpeciesProperties initialises it. Zero passes as
    // well, whereas load_model_species demands a weight above 0.
    if (v[3].find_first_not_of(' ') != std::string::npos &&
        (!parse_number(v[3], p.mw) || p.mw < 0.0)) {
      file.fail("SPEC_MW is not a number of 0 or more");
    }
    result.push_back(std::move(p));
  }
  // Sorting brings equal IDs side by side, which adjacent_find needs to see them, and also fixes
  // the order of the returned list.
  std::stable_sort(
      result.begin(), result.end(),
      [](const SpeciesProperties& a, const SpeciesProperties& b) { return a.id < b.id; });
  const auto repeated = std::adjacent_find(
      result.begin(), result.end(),
      [](const SpeciesProperties& a, const SpeciesProperties& b) { return a.id == b.id; });
  if (repeated != result.end()) {
    console.out(common::ListLine()
                    .text(path)
                    .text(": species ")
                    .text(std::to_string(repeated->id))
                    .text(" is listed twice"));
    throw common::RunEnd{common::ExitStatus::kInputFailure};
  }
  return result;
}

}  // namespace mechgen
