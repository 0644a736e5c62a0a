/*
 * Reads the VOC input files into one set of tables in which species, profiles and model species
 * refer to each other by index. One species index is shared by all the loaders, so a species gets
 * the same number wherever it is named. The properties must be read first, because their duplicate
 * test relies on an empty index, and the toxics last, because the mechanisms' offsets are then
 * stretched to cover species that only the toxics name. A file that breaks a rule ends the load
 * with a message.
 */
#include "smokeset/voc_tables.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <utility>

#include "common/system/run_end.h"
#include "common/text/line_reader.h"
#include "speciate/tables.h"

namespace smokeset::voc {
namespace {

using speciate::CsvFile;
using speciate::Messages;

// For faults of a whole table, found after its rows have been read; a fault in a single row goes
// through CsvFile's fail() instead.
[[noreturn]] void table_error(const Messages& messages, const std::string& what) {
  messages.line(what);
  throw common::Failure{common::ExitStatus::kInputFailure};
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
    // The candidate index is the current size, which is where push_back puts a new species, so
    // index and position agree as long as species are added only here.
    const auto [at, added] = index_.try_emplace(id, static_cast<std::uint32_t>(species_.size()));
    // A species first named outside the properties table stays unknown and counts as VOC, since
    // neither flag is set for it later.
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
    // The index starts empty and this table is read first, so an ID that does not make the list
    // grow must have come from an earlier row of the same file.
    const std::size_t before = t.species.size();
    // This reference lasts only until the next new species, which may move the vector.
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
  // Maps a code to its position in t.profiles while that is still in file order. The positions are
  // needed until the weights have their ranges, so the profiles are sorted only at the end.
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
  // The weights in file order with their profiles; a file whose rows of a
  // profile are not together is put in profile order after reading.
  const std::string path = data_path(dir, kSpeciesFile);
  // Runs parallel to t.weights: entry i is the profile that weight i belongs to. Any reordering
  // has to be applied to both.
  std::vector<std::uint32_t> profile_of;
  // Room for every record at once (a record takes at least 8 bytes), so
  // that the arrays never move: untouched room costs no memory.
  const std::size_t room = static_cast<std::size_t>(common::size_for_reading(path) / 8 + 16);
  t.weights.reserve(room);
  profile_of.reserve(room);
  CsvFile file(path, {"PROFILE_CODE", "SPECIES_ID", "WEIGHT_PERCENT"}, messages);
  std::vector<std::string> v;
  bool grouped = true;
  std::vector<std::uint8_t> ended(t.profiles.size(), 0);
  while (file.next(v)) {
    const auto at = place.find(v[0]);
    if (at == place.end()) {
      file.fail("profile " + v[0] + " is not a GAS profile of " + std::string(kProfilesFile));
    }
    Weight w{index.of(speciate::species_id(file, v[1])), 0.0};
    if (!speciate::parse_number(v[2], w.percent)) file.fail("WEIGHT_PERCENT is not a number");
    // A change of profile closes the one before. For rows of A, B, A, the second row marks A as
    // ended and the third finds that mark, so the file is not grouped.
    if (!profile_of.empty() && profile_of.back() != at->second) {
      ended[profile_of.back()] = 1;
      if (ended[at->second]) grouped = false;
    }
    t.weights.push_back(w);
    profile_of.push_back(at->second);
  }
  if (!grouped) {
    std::vector<std::uint32_t> order(t.weights.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    // The sort is stable, so the weights of one profile stay in file order.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      return profile_of[a] < profile_of[b];
    });
    std::vector<Weight> sorted(order.size());
    std::vector<std::uint32_t> sorted_profile(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      sorted[i] = t.weights[order[i]];
      sorted_profile[i] = profile_of[order[i]];
    }
    t.weights.swap(sorted);
    profile_of.swap(sorted_profile);
  }
  // Each run of equal profiles becomes a half-open range [begin, end). A profile without rows
  // keeps 0 and 0, an empty range.
  for (std::size_t i = 0; i < t.weights.size();) {
    const std::uint32_t p = profile_of[i];
    t.profiles[p].begin = static_cast<std::uint32_t>(i);
    while (i < t.weights.size() && profile_of[i] == p) ++i;
    t.profiles[p].end = static_cast<std::uint32_t>(i);
  }
  // Sorting moves each code together with its range, so the weights stay where they are. Lookups
  // by code use binary search and depend on this order.
  std::sort(t.profiles.begin(), t.profiles.end(),
            [](const Profile& a, const Profile& b) { return a.code < b.code; });
}

void load_mechanisms(const std::string& dir, VocTables& t, SpeciesIndex& index,
                     const Messages& messages) {
  const auto weights = speciate::load_all_model_species(data_path(dir, kWeightsFile), messages);
  // The mapping in one pass, each mechanism's rows kept as indices: its
  // model species by name in byte order, species by index.
  struct Group {
    std::uint32_t species;
    std::uint32_t model_species;  // in order of first appearance, for now
    double moles;
  };
  struct Building {
    std::map<std::string, std::uint32_t, std::less<>> model_species;
    std::vector<Group> groups;
  };
  // Parallel to t.mechanisms: both grow together, so one position serves for both.
  std::vector<Building> building;
  std::map<std::string, std::size_t, std::less<>> place;
  std::size_t last = SIZE_MAX;
  speciate::read_mapping_rows(
      data_path(dir, kMappingFile), messages, [&](const speciate::MappingRow& r) {
        // Rows of one mechanism usually follow each other, so the name is looked up only when it
        // changes. A mechanism that comes back later is found again in place, and its rows join
        // the earlier ones.
        if (last == SIZE_MAX || t.mechanisms[last].name != r.mechanism) {
          const auto [at, added] = place.try_emplace(std::string(r.mechanism), building.size());
          if (added) {
            building.emplace_back();
            t.mechanisms.push_back(Mechanism{std::string(r.mechanism), {}, {}, {}, {}});
          }
          last = at->second;
        }
        Building& b = building[last];
        auto ms = b.model_species.find(r.model_species);
        if (ms == b.model_species.end()) {
          ms = b.model_species
                   .emplace(std::string(r.model_species),
                            static_cast<std::uint32_t>(b.model_species.size()))
                   .first;
        }
        // The species gets its index here, for all mechanisms in the same pass, so t.species has
        // its full size for this stage before any offsets are built.
        b.groups.push_back(Group{index.of(r.species_id), ms->second, r.moles});
      });
  if (t.mechanisms.empty()) {
    table_error(messages, data_path(dir, kMappingFile) + " maps no species");
  }
  for (std::size_t k = 0; k < t.mechanisms.size(); ++k) {
    Mechanism& m = t.mechanisms[k];
    Building& b = building[k];
    // Every model species of the weights table and of the mapping, in byte
    // order of their names: the order of a profile's lines.
    for (const speciate::MechanismWeights& w : weights) {
      if (w.mechanism != m.name) continue;
      for (const speciate::ModelSpeciesWeight& ms : w.model_species) {
        // A name already seen in the mapping keeps its number, which its groups refer to; only
        // names found in the weights table alone are added.
        b.model_species.try_emplace(ms.name, static_cast<std::uint32_t>(b.model_species.size()));
      }
    }
    std::vector<std::uint32_t> sorted_index(b.model_species.size());
    // The map runs in name order, which turns first-seen numbers into final ones. If TOL was seen
    // before ALD, they were 0 and 1, and sorted_index becomes {1, 0}.
    for (const auto& [name, first_seen] : b.model_species) {
      sorted_index[first_seen] = static_cast<std::uint32_t>(m.model_species.size());
      m.model_species.push_back(name);
      // A model species without a weight in the table keeps 0, which the later checks report if a
      // selected profile maps to it.
      double mw = 0.0;
      for (const speciate::MechanismWeights& w : weights) {
        if (w.mechanism != m.name) continue;
        for (const speciate::ModelSpeciesWeight& ms : w.model_species) {
          if (ms.name == name) {
            mw = ms.mw;
            break;
          }
        }
      }
      // NVOL and NROG stand for 142.3 g/mol where the table gives them none.
      m.mw.push_back(mw == 0.0 && (name == "NVOL" || name == "NROG") ? 142.3 : mw);
    }
    // Groups by species index (a counting sort), in file order within one.
    m.first.assign(t.species.size() + 1, 0);
    // Counts go one place to the right, so that the running sum gives start offsets. Groups of
    // species 2, 0, 2 among three species give {0, 1, 0, 2}, then {0, 1, 1, 3}: species 1 has the
    // empty range from 1 to 1, species 2 the range from 1 to 3.
    for (const Group& g : b.groups) ++m.first[g.species + 1];
    for (std::size_t s = 1; s < m.first.size(); ++s) m.first[s] += m.first[s - 1];
    m.groups.resize(b.groups.size());
    // A copy of the start offsets serves as write positions, so m.first itself stays unchanged.
    std::vector<std::uint32_t> next(m.first.begin(), m.first.end() - 1);
    for (const Group& g : b.groups) {
      m.groups[next[g.species]++] = MappedGroup{sorted_index[g.model_species], g.moles};
    }
    // Frees this mechanism's working data before the next one is built.
    b = Building{};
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
  // One model without rows is accepted, and runs of that model are then not valid for this table;
  // only a table with no rows at all is an error.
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
    // Whether the profile exists is not tested here but in the check before writing.
    rows.push_back(GscnvAppendRow{v[0], v[1], v[2]});
  }
  return rows;
}

}  // namespace

std::string data_path(const std::string& dir, std::string_view file) {
  // An empty folder gives the bare file name; a leading "/" would make it an absolute path.
  if (dir.empty()) return std::string(file);
  const char last = dir.back();
  return dir + (last == '/' || last == '\\' ? "" : "/") + std::string(file);
}

VocTables load_voc_tables(const std::string& data_dir, const std::optional<UserToxics>& user,
                          const speciate::Messages& messages) {
  VocTables t;
  t.data_dir = data_dir;
  // The index holds a reference to t.species and is shared by all the loaders below, whose order
  // fixes the species numbers.
  SpeciesIndex index(t.species);
  load_properties(data_dir, t, index, messages);
  load_profiles(data_dir, t, index, messages);
  load_mechanisms(data_dir, t, index, messages);
  t.nbafm = load_toxics(data_path(data_dir, kNbafmFile), index, messages);
  t.moves = load_toxics(data_path(data_dir, kMovesFile), index, messages);
  // The user's path is taken as given, not joined to the data folder.
  if (user) t.user = load_toxics(user->file, index, messages);
  t.gscnv_append = load_gscnv_append(data_path(data_dir, kGscnvAppendFile), messages);
  // Species first named by a toxics table have no groups in any mechanism.
  for (Mechanism& m : t.mechanisms) {
    // Repeating the last offset gives each added species an empty range: {0, 1, 1, 3} with two
    // more species becomes {0, 1, 1, 3, 3, 3}. Without this, looking up their groups would read
    // past the end of the offsets.
    const std::uint32_t end = m.first.back();
    m.first.resize(t.species.size() + 1, end);
  }
  return t;
}

}  // namespace smokeset::voc
