/*
 * Reads the PM tables of a folder into one PmData and cuts from it what a single run needs.
 * load_pm_data sets the folder, then calls the readers; each asks CsvFile for columns by name and
 * takes the fields of v in the order asked, so a column list and its indexes must change together.
 * run_tables filters the loaded rows by scheme, model and run type. load_profiles needs a filled
 * PmData too, but reads the weights file itself. A bad field goes to CsvFile::fail, and the code
 * after such a call relies on it not returning.
 */
#include "smokeset/pm_tables.h"

#include "speciate/csv_file.h"
#include "speciate/tables.h"

namespace smokeset::pm {
namespace {

// An empty folder gives the bare file name, so the file is looked for in the current directory.
// Either kind of slash at the end counts as a separator: "pm" and "pm/" both give "pm/a.csv".
std::string path_in(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  std::string path = dir;
  if (path.back() != '/' && path.back() != '\\') path += '/';
  path += name;
  return path;
}

int species_id(const speciate::CsvFile& file, const std::string& text) {
  // The bound is tested on the long, before the narrowing to int; tested afterwards, a large ID
  // could already have been cut to a smaller one that passes.
  const long id = speciate::species_id(file, text);
  if (id >= species::kIdBound) file.fail("SPECIES_ID is not a SPECIATE species ID");
  return static_cast<int>(id);
}

double number(const speciate::CsvFile& file, const std::string& text, std::string_view what) {
  double value = 0;
  if (!speciate::parse_number(text, value)) file.fail(std::string(what) + " is not a number");
  return value;
}

// Only an empty field or exactly "NA" counts as missing. Other text has to parse, so a misspelt
// marker ends the reading instead of passing as a missing ratio.
std::optional<double> optional_number(const speciate::CsvFile& file, const std::string& text,
                                      std::string_view what) {
  if (text.empty() || text == "NA") return std::nullopt;
  return number(file, text, what);
}

// The match is exact, case included. Both callers treat nullopt as a malformed row.
std::optional<Model> model_of(std::string_view text) {
  if (text == "CMAQ") return Model::kCmaq;
  if (text == "CAMX") return Model::kCamx;
  return std::nullopt;
}

// Unlike model_of, nullopt here is no error: read_mapping skips the row.
std::optional<Scheme> scheme_of(std::string_view text) {
  if (text == "PM-AE6") return Scheme::kAe6;
  if (text == "PM-CR1") return Scheme::kCr1;
  if (text == "PM-CR2") return Scheme::kCr2;
  if (text == "PM-GC") return Scheme::kGc;
  return std::nullopt;
}

// An unknown type does not fail but becomes kUnused; load_profiles later asks is_speciated_type
// which types to keep.
ProfileType profile_type_of(std::string_view text) {
  if (text == "PM") return ProfileType::kPm;
  if (text == "PM-AE6") return ProfileType::kPmAe6;
  if (text == "PM-AE8") return ProfileType::kPmAe8;
  if (text == "PM-CR1") return ProfileType::kPmCr1;
  return ProfileType::kUnused;
}

void read_oxygen_ratios(PmData& data, const speciate::Messages& messages) {
  speciate::CsvFile file(path_in(data.dir, files::kOxygenRatios),
                         {"SPECIES_ID", "Species", "oxy/metal_ratio"}, messages);
  std::vector<std::string> v;
  while (file.next(v)) {
    data.oxygen_ratios.push_back(
        {species_id(file, v[0]), v[1], number(file, v[2], "oxy/metal_ratio")});
  }
}

void read_mapping(PmData& data, const speciate::Messages& messages) {
  speciate::CsvFile file(path_in(data.dir, files::kMapping),
                         {"AQM", "Mechanism", "SPECIES_ID", "Species"}, messages);
  std::vector<std::string> v;
  while (file.next(v)) {
    const auto model = model_of(v[0]);
    // The model is checked before the scheme, so a bad AQM ends the reading even in a row whose
    // scheme would be skipped.
    if (!model) file.fail("AQM is neither CMAQ nor CAMX");
    const auto scheme = scheme_of(v[1]);
    if (!scheme) continue;  // PM-AE5: not written
    if (v[3].empty()) file.fail("Species is empty");
    // A row may lack a SPECIES_ID and is then kept with id 0, whereas an empty Species is refused
    // above.
    const int id = v[2].empty() ? 0 : species_id(file, v[2]);
    data.mapping.push_back({*model, *scheme, {id, v[3]}});
  }
}

void read_poa_mapping(PmData& data, const speciate::Messages& messages) {
  speciate::CsvFile file(path_in(data.dir, files::kPoaMapping),
                         {"SPECIES_ID", "OM/OC/NCOM", "log10Cstar"}, messages);
  std::vector<std::string> v;
  while (file.next(v)) {
    PoaSpecies poa;
    if (v[1] == "OC") {
      poa.kind = PoaClass::kOc;
    } else if (v[1] == "NCOM") {
      poa.kind = PoaClass::kNcom;
    } else if (v[1] == "OM") {
      poa.kind = PoaClass::kOm;
    } else {
      file.fail("OM/OC/NCOM is not OC, NCOM or OM");
    }
    const double cstar = number(file, v[2], "log10Cstar");
    // -999 stands for no volatility value: log10_cstar then keeps what PoaSpecies starts with.
    if (cstar != -999) {
      // The range is tested first, so that a value such as 1e300, which does not fit an int, never
      // reaches the cast. A fraction fails the last test: 2.5 is cut to 2 and differs, while 3
      // stays 3.
      if (cstar < -9 || cstar > 9 || cstar != static_cast<int>(cstar)) {
        file.fail("log10Cstar is not a whole number from -9 to 9, or -999");
      }
      poa.log10_cstar = static_cast<int>(cstar);
    }
    // emplace keeps the first row of a species; a later row for the same ID is still checked but
    // changes nothing.
    data.poa.emplace(species_id(file, v[0]), poa);
  }
}

void read_volatility(PmData& data, const speciate::Messages& messages) {
  // The two key columns must stay in front: the loop below reads value c from v[c + 2] and names
  // it kVolatilityColumns[c] in a message.
  std::vector<std::string_view> columns = {"CATEGORY_LEVEL_1_Generation_Mechanism",
                                           "CATEGORY_LEVEL_2_Sector_Equipment"};
  columns.insert(columns.end(), kVolatilityColumns.begin(), kVolatilityColumns.end());
  speciate::CsvFile file(path_in(data.dir, files::kVolatility), columns, messages);
  std::vector<std::string> v;
  while (file.next(v)) {
    VolatilityRow row{};
    for (std::size_t c = 0; c < row.size(); ++c) {
      row[c] = number(file, v[c + 2], kVolatilityColumns[c]);
    }
    // The key joins both category levels, and the first row of a pair wins.
    data.volatility.emplace(volatility_key(v[0], v[1]), row);
  }
}

void read_fcrs(PmData& data, const speciate::Messages& messages) {
  speciate::CsvFile file(path_in(data.dir, files::kCamxFcrs), {"PROFILE_CODE"}, messages);
  std::vector<std::string> v;
  while (file.next(v)) data.fcrs_profiles.insert(v[0]);
}

// Serves both toxics tables: rows is the member of data to fill, and data itself is used only for
// its folder. Rows of both models are kept here and separated in toxics_rows' callers.
void read_toxics(PmData& data, std::string_view name, std::vector<ToxicsRow>& rows,
                 const speciate::Messages& messages) {
  speciate::CsvFile file(path_in(data.dir, name), {"AQM", "SPECIES_ID", "Inv.Species"}, messages);
  std::vector<std::string> v;
  while (file.next(v)) {
    const auto model = model_of(v[0]);
    if (!model) file.fail("AQM is neither CMAQ nor CAMX");
    rows.push_back({*model, species_id(file, v[1]), v[2]});
  }
}

// The ratio is asked for third here but last in read_profiles, so the indexes of the two readers
// differ and cannot be copied from one to the other.
void read_profiles54(PmData& data, const speciate::Messages& messages) {
  speciate::CsvFile file(
      path_in(data.dir, files::kProfiles54),
      {"PROFILE_CODE", "PROFILE_TYPE", "ORGANIC_MATTER_to_ORGANIC_CARBON_RATIO",
       "CATEGORY_LEVEL_1_Generation_Mechanism", "CATEGORY_LEVEL_2_Sector_Equipment"},
      messages);
  std::vector<std::string> v;
  while (file.next(v)) {
    data.profiles54.emplace(
        v[0], ProfileInfo{profile_type_of(v[1]), v[3], v[4],
                          optional_number(file, v[2], "ORGANIC_MATTER_to_ORGANIC_CARBON_RATIO")});
  }
}

void read_profiles(PmData& data, const speciate::Messages& messages) {
  speciate::CsvFile file(
      path_in(data.dir, files::kProfiles),
      {"PROFILE_CODE", "PROFILE_TYPE", "CATEGORY_LEVEL_1_Generation_Mechanism",
       "CATEGORY_LEVEL_2_Sector_Equipment", "ORGANIC_MATTER_to_ORGANIC_CARBON_RATIO"},
      messages);
  std::vector<std::string> v;
  while (file.next(v)) {
    // emplace alone would keep the first row, but profile_order would then hold the code twice,
    // and load_profiles would build a second profile that never receives weights.
    if (data.profiles.contains(v[0])) continue;  // the first row of a code
    data.profile_order.push_back(v[0]);
    data.profiles.emplace(
        v[0], ProfileInfo{profile_type_of(v[1]), v[2], v[3],
                          optional_number(file, v[4], "ORGANIC_MATTER_to_ORGANIC_CARBON_RATIO")});
  }
}

}  // namespace

// The names are the spellings scheme_of accepts. The switch has no default, so a compiler can warn
// of an enumerator without a case; the final return serves values outside the enumeration.
std::string_view scheme_name(Scheme scheme) {
  switch (scheme) {
    case Scheme::kAe6:
      return "PM-AE6";
    case Scheme::kCr1:
      return "PM-CR1";
    case Scheme::kCr2:
      return "PM-CR2";
    case Scheme::kGc:
      return "PM-GC";
  }
  return "";
}

std::string_view model_name(Model model) {
  return model == Model::kCmaq ? "CMAQ" : "CAMX";
}

std::string_view run_type_name(RunType run) {
  switch (run) {
    case RunType::kCriteria:
      return "CRITERIA";
    case RunType::kIntegrateTom:
      return "INTEGRATE_TOM";
    case RunType::kIntegrateResidPm:
      return "INTEGRATE_RESID_PM";
  }
  return "";
}

std::string_view pollutant_name(RunType run) {
  switch (run) {
    case RunType::kCriteria:
      return "PM2_5";
    case RunType::kIntegrateTom:
      return "TOM";
    case RunType::kIntegrateResidPm:
      return "RESID_PM";
  }
  return "";
}

// The choice of table must match that of toxics_rows, which returns the rows read from the file
// named here.
std::string_view toxics_file(RunType run) {
  switch (run) {
    case RunType::kCriteria:
      return "";
    case RunType::kIntegrateTom:
      return files::kToxicsTom;
    case RunType::kIntegrateResidPm:
      return files::kToxicsResidPm;
  }
  return "";
}

PmData load_pm_data(const std::string& dir, const speciate::Messages& messages) {
  PmData data;
  // Set before any reader runs, since each builds its path from data.dir. The readers do not use
  // one another's tables; their order only decides which of several bad tables is reported first.
  data.dir = dir;
  read_oxygen_ratios(data, messages);
  read_mapping(data, messages);
  read_poa_mapping(data, messages);
  read_volatility(data, messages);
  read_fcrs(data, messages);
  read_toxics(data, files::kToxicsTom, data.toxics_tom, messages);
  read_toxics(data, files::kToxicsResidPm, data.toxics_resid_pm, messages);
  read_profiles54(data, messages);
  read_profiles(data, messages);
  return data;
}

// Returns a reference into data, which must outlive its use. The static empty vector gives
// CRITERIA something lasting to refer to.
const std::vector<ToxicsRow>& toxics_rows(const PmData& data, RunType run) {
  static const std::vector<ToxicsRow> none;
  switch (run) {
    case RunType::kCriteria:
      return none;
    case RunType::kIntegrateTom:
      return data.toxics_tom;
    case RunType::kIntegrateResidPm:
      return data.toxics_resid_pm;
  }
  return none;
}

RunTables run_tables(const PmData& data, Scheme scheme, Model model, RunType run,
                     NcomRule ncom_rule) {
  RunTables tables;
  tables.scheme = scheme;
  tables.model = model;
  tables.run = run;
  tables.ncom_rule = ncom_rule;
  tables.oxygen_ratios = data.oxygen_ratios;
  for (const PmData::Mapping& m : data.mapping) {
    // Model and scheme must both match: a CAMX run of PM-AE6 takes no CMAQ row, even of the same
    // scheme.
    if (m.model == model && m.scheme == scheme) tables.mapping.push_back(m.row);
  }
  tables.poa = data.poa;
  tables.volatility = data.volatility;
  // For CMAQ the set is left empty, though the table has been loaded.
  if (model == Model::kCamx) tables.fcrs_profiles = data.fcrs_profiles;
  for (const ToxicsRow& row : toxics_rows(data, run)) {
    // Only the species IDs are passed on; the Inv.Species names stay in data.
    if (row.model == model) tables.toxics.insert(row.species);
  }
  // Comes last, when every table above has been filled.
  index_tables(tables);
  return tables;
}

std::vector<Profile> load_profiles(const PmData& data, const speciate::Messages& messages) {
  std::vector<Profile> profiles;
  // The keys are views into the code strings held by profiles, so that vector must not grow or be
  // reordered while the index is in use.
  std::unordered_map<std::string_view, std::size_t> index;
  for (const std::string& code : data.profile_order) {
    const auto in54 = data.profiles54.find(code);
    // The 5.4 row is taken whole, never merged: if it has no ratio, the ratio stays missing even
    // where the other table gives one. at() finds the code because read_profiles adds it to the
    // order and the map together.
    const ProfileInfo& info = in54 != data.profiles54.end() ? in54->second : data.profiles.at(code);
    if (!is_speciated_type(info.type)) continue;
    profiles.push_back({code, info.type, info.level1, info.level2, info.om_oc_ratio, {}});
  }
  // A loop of its own, after the last push_back: growth of the vector moves the strings, and views
  // of short ones would be left dangling.
  for (std::size_t i = 0; i < profiles.size(); ++i) index.emplace(profiles[i].code, i);
  speciate::CsvFile file(path_in(data.dir, files::kSpecies),
                         {"PROFILE_CODE", "SPECIES_ID", "WEIGHT_PERCENT"}, messages);
  std::vector<std::string> v;
  std::size_t last = 0;
  while (file.next(v)) {
    // The rows of a profile come together: the last one's index is tried first.
    std::size_t at = last;
    // The size test covers an empty profile list, where index 0 does not exist. The lookup then
    // finds nothing and every row is skipped.
    if (at >= profiles.size() || profiles[at].code != v[0]) {
      const auto found = index.find(v[0]);
      // A row of a profile left out above is passed over before its ID and weight are parsed, and
      // last keeps pointing at the previous profile found.
      if (found == index.end()) continue;
      at = found->second;
    }
    last = at;
    profiles[at].weights.push_back({species_id(file, v[1]), number(file, v[2], "WEIGHT_PERCENT")});
  }
  return profiles;
}

}  // namespace smokeset::pm
