#include "smokeset/voc_tables.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <utility>

#include "common/run_end.h"
#include "speciate/tables.h"

namespace smokeset::voc {
namespace {

using speciate::CsvFile;
using speciate::Messages;

[[noreturn]] void table_error(const Messages& messages, const std::string& what) {
  messages.line(what);
  throw common::RunEnd{common::ExitStatus::kInputFailure};
}

std::string file_part(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Species IDs to indices: every ID any table names gets one, in order of
// first appearance; the properties table's come first.
class SpeciesIndex {
 public:
  explicit SpeciesIndex(std::vector<Species>& species) : species_(species) {}
  std::uint32_t of(long id) {
    const auto [at, added] = index_.try_emplace(id, static_cast<std::uint32_t>(species_.size()));
    if (added) species_.push_back(Species{id, false, false});
    return at->second;
  }

 private:
  std::vector<Species>& species_;
  std::unordered_map<long, std::uint32_t> index_;
};

void load_properties(const std::string& dir, VocTables& t, SpeciesIndex& index,
                     const Messages& messages) {
  CsvFile file(data_path(dir, kPropertiesFile), {"SPECIES_ID", "NonVOCTOG"}, messages);
  std::vector<std::string> v;
  while (file.next(v)) {
    const long id = speciate::species_id(file, v[0]);
    const std::size_t before = t.species.size();
    Species& s = t.species[index.of(id)];
    if (t.species.size() == before) file.fail("species " + v[0] + " is listed twice");
    s.known = true;
    if (v[1] == "1" || v[1] == "TRUE") {
      s.non_voc = true;
    } else if (v[1] != "0" && v[1] != "FALSE") {
      file.fail("NonVOCTOG is neither 0/1 nor FALSE/TRUE");
    }
  }
}

void load_profiles(const std::string& dir, VocTables& t, SpeciesIndex& index,
                   const Messages& messages) {
  std::unordered_map<std::string, std::uint32_t> place;
  {
    CsvFile file(data_path(dir, kProfilesFile), {"PROFILE_CODE", "PROFILE_TYPE"}, messages);
    std::vector<std::string> v;
    while (file.next(v)) {
      if (v[1] != "GAS") continue;
      if (v[0].empty()) file.fail("empty PROFILE_CODE");
      if (v[0].find_first_of(" \t,;!\"'#") != std::string::npos || v[0].size() > 20) {
        file.fail("PROFILE_CODE " + v[0] + " cannot be a GSPRO field");
      }
      if (!place.try_emplace(v[0], static_cast<std::uint32_t>(t.profiles.size())).second) {
        file.fail("profile " + v[0] + " is listed twice");
      }
      t.profiles.push_back(Profile{v[0], 0, 0});
    }
  }
  // The weights, gathered by profile (a profile's rows need not be together).
  struct Row {
    std::uint32_t profile;
    Weight weight;
  };
  std::vector<Row> rows;
  CsvFile file(data_path(dir, kSpeciesFile), {"PROFILE_CODE", "SPECIES_ID", "WEIGHT_PERCENT"},
               messages);
  std::vector<std::string> v;
  while (file.next(v)) {
    const auto at = place.find(v[0]);
    if (at == place.end()) {
      file.fail("profile " + v[0] + " is not a GAS profile of " + std::string(kProfilesFile));
    }
    Row r{at->second, {index.of(speciate::species_id(file, v[1])), 0.0}};
    if (!speciate::parse_number(v[2], r.weight.percent)) {
      file.fail("WEIGHT_PERCENT is not a number");
    }
    rows.push_back(r);
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.profile < b.profile; });
  t.weights.reserve(rows.size());
  std::size_t r = 0;
  for (std::uint32_t p = 0; p < t.profiles.size(); ++p) {
    t.profiles[p].begin = static_cast<std::uint32_t>(t.weights.size());
    for (; r < rows.size() && rows[r].profile == p; ++r) t.weights.push_back(rows[r].weight);
    t.profiles[p].end = static_cast<std::uint32_t>(t.weights.size());
  }
  std::sort(t.profiles.begin(), t.profiles.end(),
            [](const Profile& a, const Profile& b) { return a.code < b.code; });
}

void load_mechanisms(const std::string& dir, VocTables& t, SpeciesIndex& index,
                     const Messages& messages) {
  const auto weights = speciate::load_all_model_species(data_path(dir, kWeightsFile), messages);
  const auto mappings = speciate::load_all_mappings(data_path(dir, kMappingFile), messages);
  for (const speciate::MechanismMapping& mapping : mappings) {
    Mechanism m;
    m.name = mapping.mechanism;
    std::map<std::string, double> mw;  // byte order of the names
    for (const speciate::MechanismWeights& w : weights) {
      if (w.mechanism != m.name) continue;
      for (const speciate::ModelSpeciesWeight& ms : w.model_species) mw.try_emplace(ms.name, ms.mw);
    }
    for (const auto& [id, groups] : mapping.groups) {
      for (const speciate::MappingGroup& g : groups) mw.try_emplace(g.model_species, 0.0);
    }
    std::map<std::string, std::uint32_t> ms_index;
    for (const auto& [name, weight] : mw) {
      ms_index.emplace(name, static_cast<std::uint32_t>(m.model_species.size()));
      m.model_species.push_back(name);
      // NVOL and NROG stand for 142.3 g/mol where the table gives them none.
      m.mw.push_back(weight == 0.0 && (name == "NVOL" || name == "NROG") ? 142.3 : weight);
    }
    for (const auto& [id, groups] : mapping.groups) index.of(id);
    // Groups by species index, in file order within a species.
    std::vector<std::vector<MappedGroup>> by_species(t.species.size());
    for (const auto& [id, groups] : mapping.groups) {
      for (const speciate::MappingGroup& g : groups) {
        by_species[index.of(id)].push_back(MappedGroup{ms_index.at(g.model_species), g.moles});
      }
    }
    m.first.reserve(by_species.size() + 1);
    for (const std::vector<MappedGroup>& groups : by_species) {
      m.first.push_back(static_cast<std::uint32_t>(m.groups.size()));
      m.groups.insert(m.groups.end(), groups.begin(), groups.end());
    }
    m.first.push_back(static_cast<std::uint32_t>(m.groups.size()));
    t.mechanisms.push_back(std::move(m));
  }
  if (t.mechanisms.empty()) {
    table_error(messages, data_path(dir, kMappingFile) + " maps no species");
  }
}

ToxicsTable load_toxics(const std::string& path, SpeciesIndex& index, const Messages& messages) {
  ToxicsTable table;
  table.file = file_part(path);
  CsvFile file(path, {"AQM", "SPECIES_ID", "Inv.Species"}, messages);
  std::vector<std::string> v;
  while (file.next(v)) {
    ToxicRow row{index.of(speciate::species_id(file, v[1])), v[2]};
    if (row.inventory_name.empty() ||
        row.inventory_name.find_first_of(" \t,;!\"'#") != std::string::npos) {
      file.fail("Inv.Species " + v[2] + " cannot be a pollutant name");
    }
    if (v[0] == "CMAQ") {
      table.cmaq.push_back(std::move(row));
    } else if (v[0] == "CAMX") {
      table.camx.push_back(std::move(row));
    } else {
      file.fail("AQM is neither CMAQ nor CAMX");
    }
  }
  if (table.cmaq.empty() && table.camx.empty()) table_error(messages, path + " has no rows");
  return table;
}

std::vector<GscnvAppendRow> load_gscnv_append(const std::string& path, const Messages& messages) {
  CsvFile file(path, {"INPUT.POLL", "OUTPUT.POLL", "PROFILE"}, messages);
  std::vector<GscnvAppendRow> rows;
  std::vector<std::string> v;
  while (file.next(v)) {
    for (const std::string& name : v) {
      if (name.empty() || name.find_first_of(" \t,;!\"'#") != std::string::npos) {
        file.fail("\"" + name + "\" cannot be a GSCNV field");
      }
    }
    rows.push_back(GscnvAppendRow{v[0], v[1], v[2]});
  }
  return rows;
}

}  // namespace

std::string data_path(const std::string& dir, std::string_view file) {
  if (dir.empty()) return std::string(file);
  const char last = dir.back();
  return dir + (last == '/' || last == '\\' ? "" : "/") + std::string(file);
}

VocTables load_voc_tables(const std::string& data_dir, const std::optional<UserToxics>& user,
                          const speciate::Messages& messages) {
  VocTables t;
  t.data_dir = data_dir;
  SpeciesIndex index(t.species);
  load_properties(data_dir, t, index, messages);
  load_profiles(data_dir, t, index, messages);
  load_mechanisms(data_dir, t, index, messages);
  t.nbafm = load_toxics(data_path(data_dir, kNbafmFile), index, messages);
  t.moves = load_toxics(data_path(data_dir, kMovesFile), index, messages);
  if (user) t.user = load_toxics(user->file, index, messages);
  t.gscnv_append = load_gscnv_append(data_path(data_dir, kGscnvAppendFile), messages);
  // Species first named by a toxics table have no groups in any mechanism.
  for (Mechanism& m : t.mechanisms) {
    m.first.resize(t.species.size() + 1, m.first.back());
  }
  return t;
}

}  // namespace smokeset::voc
