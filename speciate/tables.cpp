/*
 * Turns the published CSV tables into typed rows. Each loader opens a CsvFile with the columns it
 * needs, so v[0], v[1] and so on follow that list and not the file's own column order. Numbers and
 * IDs go through the shared parsers, and a bad value ends the run through file.fail() while its
 * record is still the current one. Loaders given a mechanism skip the rows of others, while the
 * two that read every mechanism check each row's names first.
 */
#include "speciate/tables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "common/system/run_end.h"

namespace speciate {

bool parse_number(std::string_view text, double& value) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  while (first < last && *first == ' ') ++first;
  while (last > first && last[-1] == ' ') --last;
  // std::from_chars takes a minus sign but no plus, so the plus is stepped over here: " +1.5 "
  // reads as 1.5.
  if (first < last && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  // The end test refuses trailing text and isfinite refuses the "inf" and "nan" that from_chars
  // accepts. With "12x" the result is false although value already holds 12, so callers must look
  // at the result first.
  return error == std::errc() && end == last && first < last && std::isfinite(value);
}

bool parse_id(std::string_view text, long& value) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // Nothing is trimmed here, unlike in parse_number: " 12", "+12" and "12.0" all fail, as does a
  // number too large for long.
  const auto [end, error] = std::from_chars(first, last, value);
  return error == std::errc() && end == last && first < last && value > 0;
}

long species_id(const CsvFile& file, std::string_view text) {
  long id = 0;
  if (!parse_id(text, id)) file.fail("SPECIES_ID is not a positive whole number");
  return id;
}

std::vector<ModelSpeciesWeight> load_model_species(const CsvInput& input,
                                                   const std::string& mechanism,
                                                   const Messages& messages) {
  CsvFile file(input, {"Mechanism", "Species", "SPEC_MW"}, messages);
  std::vector<ModelSpeciesWeight> result;
  std::vector<std::string> v;
  while (file.next(v)) {
    // Skipped before the weight is parsed, so a bad SPEC_MW under another mechanism does not stop
    // the run. A mechanism without rows gives an empty result here, where load_mapping ends the
    // run.
    if (v[0] != mechanism) continue;
    ModelSpeciesWeight ms{v[1], 0.0};
    if (!parse_number(v[2], ms.mw) || !(ms.mw > 0.0)) {
      file.fail("SPEC_MW is not a positive number");
    }
    result.push_back(std::move(ms));
  }
  return result;
}

std::map<long, std::vector<MappingGroup>> load_mapping(const CsvInput& input,
                                                       const std::string& mechanism,
                                                       const Messages& messages) {
  CsvFile file(input, {"Mechanism", "SPECIES_ID", "Species", "Moles"}, messages);
  std::map<long, std::vector<MappingGroup>> result;
  std::set<std::string> mechanisms;
  std::vector<std::string> v;
  while (file.next(v)) {
    if (v[0] != mechanism) {
      // Kept only for the message below; the set names each mechanism once, in byte order.
      mechanisms.insert(v[0]);
      continue;
    }
    MappingGroup group{v[2], 0.0};
    if (!parse_number(v[3], group.moles)) file.fail("Moles is not a number");
    // The first row of a species creates its entry and later rows append to it, so two rows for
    // species 7 give two groups, neither merged nor checked for repeats.
    result[species_id(file, v[1])].push_back(std::move(group));
  }
  if (result.empty()) {
    messages.line("Mechanism " + mechanism + " is not in " + input.name());
    std::string known = "Mechanisms there:";
    for (const std::string& m : mechanisms) known += " " + m;
    messages.line(known);
    throw common::Failure{common::ExitStatus::kInputFailure};
  }
  return result;
}

std::vector<SpeciesProperties> load_properties(const CsvInput& input, const Messages& messages) {
  CsvFile file(input, {"SPECIES_ID", "SPECIES_NAME", "NonVOCTOG", "SPEC_MW"}, messages);
  std::vector<SpeciesProperties> result;
  std::vector<std::string> v;
  while (file.next(v)) {
    SpeciesProperties p;
    p.id = species_id(file, v[0]);
    p.name = v[1];
    if (v[2] == "1" || v[2] == "TRUE") {
      p.non_voc = true;
    } else if (v[2] != "0" && v[2] != "FALSE") {
      file.fail("NonVOCTOG is neither 0/1 nor FALSE/TRUE");
    }
    // A blank weight must be caught before parse_number, which would refuse it; p.mw then stays 0.
    // A written 0 is accepted too and looks the same to the caller.
    if (v[3].find_first_not_of(' ') != std::string::npos &&
        (!parse_number(v[3], p.mw) || p.mw < 0.0)) {
      file.fail("SPEC_MW is not a number of 0 or more");
    }
    result.push_back(std::move(p));
  }
  // Sorting brings equal IDs next to each other, which adjacent_find depends on. The repeat is
  // found only after the whole table is read, so the message names the species and not a line.
  std::stable_sort(
      result.begin(), result.end(),
      [](const SpeciesProperties& a, const SpeciesProperties& b) { return a.id < b.id; });
  const auto repeated = std::adjacent_find(
      result.begin(), result.end(),
      [](const SpeciesProperties& a, const SpeciesProperties& b) { return a.id == b.id; });
  if (repeated != result.end()) {
    messages.line(input.name() + ": species " + std::to_string(repeated->id) + " is listed twice");
    throw common::Failure{common::ExitStatus::kInputFailure};
  }
  return result;
}

namespace {

// Names that go into file names (a mechanism) or stand as one field of a
// line that SMOKE splits at blanks, commas, semicolons and tabs (a model
// species): letters, digits and the punctuation "_-.+()[]" only.
bool is_plain_name(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (const char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       std::string_view("_-.+()[]").find(c) != std::string_view::npos;
    if (!plain) return false;
  }
  // Both consist of permitted characters and pass the loop, but as paths they mean a folder.
  return name != "." && name != "..";
}

void check_names(const CsvFile& file, const std::string& mechanism,
                 const std::string& model_species) {
  if (!is_plain_name(mechanism)) file.fail("Mechanism " + mechanism + " cannot be a file name");
  if (!is_plain_name(model_species)) {
    file.fail("model species " + model_species + " cannot be a field of a GSPRO line");
  }
}

}  // namespace

std::vector<MechanismWeights> load_all_model_species(const CsvInput& input,
                                                     const Messages& messages) {
  CsvFile file(input, {"Mechanism", "Species", "SPEC_MW"}, messages);
  std::vector<MechanismWeights> result;
  // Holds indexes into result and not pointers, because push_back may move the elements.
  std::map<std::string, std::size_t, std::less<>> place;
  std::vector<std::string> v;
  while (file.next(v)) {
    check_names(file, v[0], v[1]);
    ModelSpeciesWeight ms{v[1], 0.0};
    if (!parse_number(v[2], ms.mw) || !(ms.mw > 0.0)) {
      file.fail("SPEC_MW is not a positive number");
    }
    // result.size() is the index the new element is about to get, so the push_back must follow
    // directly. For rows of mechanisms A, B, A the map holds A at 0 and B at 1, and the third row
    // finds 0 and joins the first element.
    const auto [at, added] = place.try_emplace(v[0], result.size());
    if (added) result.push_back(MechanismWeights{v[0], {}});
    result[at->second].model_species.push_back(std::move(ms));
  }
  return result;
}

void read_mapping_rows(const CsvInput& input, const Messages& messages,
                       const std::function<void(const MappingRow&)>& row) {
  CsvFile file(input, {"Mechanism", "SPECIES_ID", "Species", "Moles"}, messages);
  std::vector<std::string> v;
  while (file.next(v)) {
    check_names(file, v[0], v[2]);
    // The names in r are views into v, which the next record overwrites, so the callback must copy
    // any name it keeps.
    MappingRow r{v[0], species_id(file, v[1]), v[2], 0.0};
    if (!parse_number(v[3], r.moles)) file.fail("Moles is not a number");
    // Rows are handed over as they are read, so the callback may already have taken earlier rows
    // when a later one ends the run.
    row(r);
  }
}

}  // namespace speciate
