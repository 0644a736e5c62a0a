// Loading the mechanism tables and looking names up in them, with a tiny
// mechanism and with one that fills every table (1200 model species, 2000
// compounds, 5000 assignment entries). A lookup must cost the same in both.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assign/mechanism.h"
#include "assign/model_species.h"
#include "tests/capture_console.h"

namespace {

using assign::MechanismTables;
using common::Name16;

std::string pad(std::string s, std::size_t n) {
  s.resize(std::max(n, s.size()), ' ');
  return s;
}

std::string numbered(char prefix, int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%05d", prefix, i);
  return buf;
}

struct Mechanism {
  std::string ms_path;
  std::string asn_path;
  std::vector<Name16> species;    // names of the model species listed
  std::vector<Name16> compounds;  // names of the compounds listed
};

// Writes a mechanism of `n_species` model species (the four special ones
// among them) and `n_compounds` compounds in record format 2 whose slices add
// up to `n_entries` entries.
// The scratch directory of the files, removed when the program ends.
const std::filesystem::path& scratch() {
  static const struct Dir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("mechanism_bench_" + std::to_string(::getpid()));
    Dir() { std::filesystem::create_directories(path); }
    ~Dir() { std::filesystem::remove_all(path); }
  } dir;
  return dir.path;
}

Mechanism write_mechanism(const std::string& tag, int n_species, int n_compounds, int n_entries) {
  const std::filesystem::path& dir = scratch();
  Mechanism m;
  m.ms_path = (dir / (tag + "MS.DAT")).string();
  m.asn_path = (dir / (tag + "ASN.DAT")).string();
  {
    std::ofstream f(m.ms_path, std::ios::binary);
    f << "model species\r\n.\r\n";
    for (int i = 0; i < n_species - 4; ++i) {
      m.species.emplace_back(numbered('S', i));
      f << pad(numbered('S', i), 19) << "  30.00\r\n";
    }
    for (const char* special : {"NVOL", "NOASN", "UNKN", "NROG"})
      f << pad(special, 19) << "   1.00\r\n";
  }
  {
    std::ofstream f(m.asn_path, std::ios::binary);
    f << "FORMAT=2 3\r\n.\r\n";
    int entries = 0;
    for (int i = 0; i < n_compounds; ++i) {
      const int left = n_compounds - i;
      const int here = (n_entries - entries + left - 1) / left;  // spread evenly
      m.compounds.emplace_back(numbered('C', i));
      f << pad(numbered('C', i), 16) << "  50.000      1  ";
      for (int k = 0; k < here; ++k)
        f << pad(numbered('S', (i + k) % (n_species - 4)), 16) << "  0.500 ";
      f << "\r\n";
      entries += here;
    }
  }
  return m;
}

const Mechanism& mechanism(bool full) {
  static const Mechanism tiny = write_mechanism("TINY", 12, 4, 10);
  static const Mechanism large = write_mechanism("FULL", assign::kMaxModelSpecies,
                                                 assign::kMaxCompounds, assign::kMaxAssignments);
  return full ? large : tiny;
}

MechanismTables load(const Mechanism& m) {
  common::CaptureConsole console;
  return assign::load_mechanism_tables(m.ms_path, m.asn_path, "M", console);
}

void BM_LoadMechanism(benchmark::State& state) {
  const Mechanism& m = mechanism(state.range(0) != 0);
  for (auto _ : state) {
    MechanismTables t = load(m);
    benchmark::DoNotOptimize(t.assignments.size());
  }
  const MechanismTables t = load(m);
  state.counters["species"] = t.model_species.size();
  state.counters["compounds"] = t.compounds.size();
  state.counters["entries"] = t.assignments.size();
}
BENCHMARK(BM_LoadMechanism)->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Looks up every compound name in turn (the last one included, where a scan
// would cost most) and one name that is not there.
void BM_LookupCompound(benchmark::State& state) {
  const Mechanism& m = mechanism(state.range(0) != 0);
  const MechanismTables t = load(m);
  std::vector<Name16> names = m.compounds;
  names.emplace_back("NOT THERE");
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(t.compounds.find(names[i]));
    if (++i == names.size()) i = 0;
  }
}
BENCHMARK(BM_LookupCompound)->ArgName("full")->Arg(0)->Arg(1);

void BM_LookupLastCompound(benchmark::State& state) {
  const Mechanism& m = mechanism(state.range(0) != 0);
  const MechanismTables t = load(m);
  const Name16 last = m.compounds.back();
  for (auto _ : state) benchmark::DoNotOptimize(t.compounds.find(last));
}
BENCHMARK(BM_LookupLastCompound)->ArgName("full")->Arg(0)->Arg(1);

void BM_LookupModelSpecies(benchmark::State& state) {
  const Mechanism& m = mechanism(state.range(0) != 0);
  const MechanismTables t = load(m);
  std::vector<Name16> names = m.species;
  names.emplace_back("NOT THERE");
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(t.model_species.find(names[i]));
    if (++i == names.size()) i = 0;
  }
}
BENCHMARK(BM_LookupModelSpecies)->ArgName("full")->Arg(0)->Arg(1);

// For comparison: what a first-match scan of the compound table costs for the
// last compound.
void BM_ScanLastCompound(benchmark::State& state) {
  const Mechanism& m = mechanism(state.range(0) != 0);
  const MechanismTables t = load(m);
  const Name16 last = m.compounds.back();
  for (auto _ : state) {
    int found = -1;
    for (int i = 0; i < t.compounds.size(); ++i) {
      if (t.compounds[i].name == last) {
        found = i;
        break;
      }
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_ScanLastCompound)->ArgName("full")->Arg(0)->Arg(1);

}  // namespace
