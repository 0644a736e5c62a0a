// Runs whose profiles are shared out to worker threads write what a run on
// one thread writes: the same GSPRO file, CSV summary, console lines and exit
// status, byte for byte, on random parameter files (inline profiles,
// composition files holding one or more profiles, both mixtures, profiles
// without mass, INPUT= lines, profiles longer than a job may copy, comment
// lines, both line ends) with a data error, a stop, a clash the read-ahead
// refuses or a failed write somewhere, whatever the pool's shape and whether
// the read-ahead runs on a thread of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "assign/quorvel.h"
#include "prep/tindrel.h"
#include "scratch_dir_fixture.h"
#include "tests/capture_console.h"

#ifndef _WIN32
#include "tests/file_size_limit.h"
#endif

namespace assign {
namespace {

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

ProgramResult preprocessor_in_process(const std::string&, const std::vector<std::string>& words) {
  std::vector<std::string> args{"Tindrel"};
  args.insert(args.end(), words.begin(), words.end());
  common::CaptureConsole console;
  ProgramResult result;
  result.started = true;
  result.exit_status = prep::run_tindrel(args, console);
  return result;
}

struct Outcome {
  int status = -1;
  std::string out, err, gspro, csv;
};

// With `outputs_exist`, the run's outputs are there before it, with
// contents of their own.
Outcome run(const PoolShape& shape, bool outputs_exist = false) {
  std::filesystem::remove("run1.GSP");
  std::filesystem::remove("run1.CSV");
  if (outputs_exist) {
    write("run1.GSP", "an earlier GSPRO file\n");
    write("run1.CSV", "an earlier summary\n");
  }
  common::CaptureConsole console;
  const std::vector<std::string> args{"Quorvel", "params.txt", "MECH2", "run1"};
  Outcome o;
  o.status = run_quorvel(args, console, preprocessor_in_process, shape);
  o.out = console.stdout_text;
  o.err = console.stderr_text;
  o.gspro = contents("run1.GSP");
  o.csv = contents("run1.CSV");
  return o;
}

// A random parameter file and the files it names.
class RandomRun {
 public:
  explicit RandomRun(unsigned seed) : rnd_(seed) {}

  // Writes params.txt (and composition and database files) with `items`
  // profiles and lines between them; `error` puts one fault at a random
  // profile: 0 none, 1 unknown compound, 2 unreadable mass, 3 INERT, 4 a
  // mass beyond the float range, 5 a missing composition file, 6 the CSV
  // summary named as a composition file, 7 the CSV summary named as the
  // database of an INPUT= line (6 and 7 are refused when the outputs exist
  // before the run), 8 a composition file whose name holds a NUL byte.
  void write_files(int items, int error) {
    nl_ = pick(2) == 0 ? "\r\n" : "\n";
    std::string params;
    const int error_at = error == 0 ? -1 : pick(static_cast<std::size_t>(items));
    for (int i = 0; i < items; ++i) {
      const int kind = pick(100);
      if (pick(8) == 0) params += (pick(2) == 0 ? "! a comment" : " blank led") + nl_;
      if (i == error_at && error >= 5) {
        const std::string n = std::to_string(i);
        const std::string named[] = {"P" + n + " missing.dat", "P" + n + " run1.CSV",
                                     "INPUT=run1.CSV CA o" + n,
                                     "P" + n + " comp" + std::string(1, '\0') + ".dat"};
        params += named[error - 5] + nl_;
        continue;
      }
      const int fault = i == error_at ? error : 0;
      if (kind < 55) {
        params += name(i) + nl_ + lines(fault) + (pick(2) == 0 ? "." : "..") + nl_;
      } else if (kind < 75) {
        const std::string file = "comp" + std::to_string(i) + ".dat";
        params += name(i) + " " + file + nl_;
        std::string text = "header line" + nl_ + "." + nl_ + lines(fault);
        // Further profiles in the same file: their file names are ignored.
        for (int more = pick(3); more > 0; --more)
          text += "." + nl_ + name(i) + "X ignored.dat" + nl_ + lines(0);
        write(file, text);
      } else if (kind < 79) {
        const bool unknown = pick(2) == 0;
        params += std::string(unknown ? "UNKN" : "NOASN") + nl_ + lines(fault) + "." + nl_;
      } else if (kind < 84) {
        params += name(i) + nl_ + "SOOT 0" + nl_ + "ETHENE 0.0" + nl_ + "." + nl_;  // no mass
      } else if (kind < 88) {
        const std::string db = "db" + std::to_string(i) + ".txt";
        std::string records;
        for (int r = 0, n = 1 + pick(12); r < n; ++r)
          records += "D" + std::to_string(i) + "_" + std::to_string(r / 3) + " " +
                     (pick(2) == 0 ? "43202" : "MIX") + " " + mass() + nl_;
        write(db, records);
        params += "INPUT=" + db + " CA o" + std::to_string(i) + nl_;
      } else if (kind < 90) {
        // Longer than a small job may copy.
        std::string many;
        for (int l = 0; l < 300; ++l) many += compound() + " " + mass() + nl_;
        params += name(i) + nl_ + many + lines(fault) + "." + nl_;
      } else {
        params += name(i) + nl_ + lines(fault) + "." + nl_;
      }
    }
    // The last profile may end at the end of the file.
    if (pick(2) == 0) params += name(items) + nl_ + lines(0);
    write("params.txt", params);
  }

 private:
  // A number from 0 to n - 1.
  int pick(std::size_t n) { return static_cast<int>(rnd_() % n); }
  std::string name(int i) {
    const std::string number = std::to_string(i);
    switch (pick(6)) {
      case 0:
        return std::string("'Q ").append(number).append("'");
      case 1:
        return std::string("PROFILE-LONG-NAME-").append(number);  // cut to 16
      default:
        return std::string("P").append(number);
    }
  }
  std::string compound() {
    static const char* const kNames[] = {
        "ETHENE",       "ACETYLENE",    "ETHANE",  "PROPANE", "1-BUTENE", "TOLUENE",  "M-XYLENE",
        "ETHANOL",      "FORMALDEHYDE", "METHANE", "ACETONE", "STYRENE",  "ISOPRENE", "SOOT",
        "UNIDENTIFIED", "UNRESOLVED",   "NONVOL",  "UNKNOWN", "NOASN",    "'ETHENE'"};
    return kNames[pick(sizeof kNames / sizeof kNames[0])];
  }
  std::string mass() {
    switch (pick(6)) {
      case 0:
        return std::to_string(pick(100));
      case 1:
        return "0." + std::to_string(pick(100000));
      case 2:
        return std::to_string(pick(9) + 1) + "." + std::to_string(pick(10000)) + "E-0" +
               std::to_string(pick(5));
      case 3:
        return "-0.0" + std::to_string(pick(100));
      default:
        return "1." + std::to_string(pick(1000));
    }
  }
  std::string lines(int fault) {
    std::string text;
    const int n = pick(25);
    const int fault_at = n == 0 ? 0 : pick(static_cast<std::size_t>(n));
    for (int l = 0; l <= n; ++l) {
      if (l == fault_at && fault != 0) {
        static const char* const kFaults[] = {"", "NOT-A-COMPOUND 0.5", "ETHENE x0.5", "INERT 0.1",
                                              "ETHENE 1e39"};
        text += std::string(kFaults[fault]) + nl_;
      }
      if (l == n) break;
      if (pick(10) == 0) text += "! comment inside" + nl_;
      text += compound() + (pick(3) == 0 ? "\t" : "  ") + mass() + nl_;
    }
    return text;
  }

  std::mt19937 rnd_;  // 32-bit results
  std::string nl_;
};

class ProfilePoolRun : public ScratchDirTest {
 protected:
  ProfilePoolRun() : ScratchDirTest("profile_pool_") {}
  void SetUp() override {
    // Made absolute before the working directory changes (on Windows, a
    // path without drive is on the working directory's drive).
    const std::filesystem::path fixtures =
        std::filesystem::absolute(std::filesystem::path(TEST_DATA_DIR) / ".." / "cli" / "fixtures");
    ScratchDirTest::SetUp();
    for (const char* name : {"MECH2MS.DAT", "MECH2ASN.DAT"})
      std::filesystem::copy_file(fixtures / "mech2" / name, name);
    for (const char* name : {"SPECASN.DAT", "CASARID.DAT"})
      std::filesystem::copy_file(fixtures / "tindrel_tables" / name, name);
  }
};

// Shapes of the pool: from the first profile or later, one worker or
// several, a job per profile or many profiles per job, profiles long for a
// job now and then or often, the read-ahead on a thread of its own or not.
constexpr std::uint64_t kMB = 1024 * 1024;
const PoolShape kShapes[] = {
    {0, 1, 1, 1, 64, kMB, 0, 2},
    {3, 3, 300, 2, 500, kMB, kMB, 0},
    {0, 2, 128 * 1024, 512, 100000, kMB, 0, 1},
    {10, 4, 2000, 7, 4000, kMB, kMB},
};

TEST_F(ProfilePoolRun, WritesWhatOneThreadWrites) {
  const PoolShape one_thread{-1};
#ifdef _WIN32
  constexpr unsigned kSeeds = 8;  // files are slow to make there
#else
  constexpr unsigned kSeeds = 36;
#endif
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    RandomRun random(seed);
    random.write_files(40 + static_cast<int>(seed * 7 % 120), static_cast<int>(seed % 9));
    const bool outputs_exist = seed % 3 == 0;
    const Outcome expected = run(one_thread, outputs_exist);
    for (const PoolShape& shape : kShapes) {
      SCOPED_TRACE(testing::Message()
                   << "seed " << seed << ", pool from profile " << shape.profiles_before << ", "
                   << shape.workers << " workers, jobs of " << shape.job_bytes
                   << " bytes, read-ahead apart from " << shape.read_ahead_apart_from
                   << " bytes on " << shape.read_ahead_workers << " workers");
      const Outcome got = run(shape, outputs_exist);
      ASSERT_EQ(got.status, expected.status);
      ASSERT_EQ(got.out, expected.out);
      ASSERT_EQ(got.err, expected.err);
      ASSERT_EQ(got.csv, expected.csv);
      ASSERT_TRUE(got.gspro == expected.gspro) << "GSPRO files differ";
    }
  }
}

// A composition file that is the run's own GSPRO file or CSV summary, which
// does not exist yet, is refused as one the run both reads and writes, before
// anything is created, whatever the shape of the run; earlier files of those
// names stay as they were.
TEST_F(ProfilePoolRun, ItsOwnOutputAsCompositionFileIsRefusedBeforeAnythingIsMade) {
  for (const std::string named : {"run1.GSP", "./run1.CSV"}) {
    write("params.txt", "P0\nETHENE 1\n.\nIN " + named + "\nP2\nETHENE 1\n");
    const std::string refusal = " File = " + named.substr(named.find('r')) +
                                " is both an input and an output of this run\r\n";
    for (const bool outputs_exist : {false, true}) {
      for (const PoolShape& shape :
           {PoolShape{-1}, kShapes[0], kShapes[1], kShapes[2], kShapes[3]}) {
        SCOPED_TRACE(testing::Message()
                     << named << ", outputs there before: " << outputs_exist
                     << ", pool from profile " << shape.profiles_before
                     << ", read-ahead apart from " << shape.read_ahead_apart_from);
        const Outcome o = run(shape, outputs_exist);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, refusal);
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(std::filesystem::exists("run1.GSP"), outputs_exist);
        EXPECT_EQ(std::filesystem::exists("run1.CSV"), outputs_exist);
        if (outputs_exist) {
          EXPECT_EQ(o.gspro, "an earlier GSPRO file\n");
          EXPECT_EQ(o.csv, "an earlier summary\n");
        }
      }
    }
  }
}

#ifndef _WIN32
// A write of the GSPRO file that fails (a file-size limit) among profiles
// written by the pool ends the run as it does on one thread: the failure on
// standard error (again when the file is closed), no closing lines, what was
// written kept under the temporary names and nothing under the outputs' own
// names. (Where the failure is noticed depends on how much output is
// held before it is written: console lines and CSV rows of the profiles read
// by then come before it, as on one thread.)
TEST_F(ProfilePoolRun, AFailedWriteEndsTheRunAsOnOneThread) {
  RandomRun random(99);
  random.write_files(600, 0);
  const Outcome whole = run(PoolShape{-1});
  ASSERT_EQ(whole.status, 0);
  ASSERT_GT(whole.gspro.size(), 60000u);
  const rlim_t limit_bytes = whole.gspro.size() / 2;
  const std::string failure = "Quorvel: cannot write run1.GSP: File too large\r\n";
  for (const PoolShape& shape : {PoolShape{-1}, kShapes[0], kShapes[1], kShapes[2], kShapes[3]}) {
    SCOPED_TRACE(shape.profiles_before);
    common::FileSizeLimit limit(limit_bytes);
    ASSERT_TRUE(limit.active());
    const Outcome cut = run(shape);
    limit.lift();
    EXPECT_EQ(cut.status, 2);
    EXPECT_EQ(cut.err, failure + failure);
    EXPECT_TRUE(whole.out.starts_with(cut.out));
    EXPECT_EQ(cut.out.find("Files ="), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("run1.GSP"));
    EXPECT_FALSE(std::filesystem::exists("run1.CSV"));
    const std::string gspro_part = common::left_unnamed("run1.GSP");
    const std::string csv_part = common::left_unnamed("run1.CSV");
    EXPECT_TRUE(whole.csv.starts_with(contents(csv_part)));
    EXPECT_TRUE(contents(gspro_part) == whole.gspro.substr(0, limit_bytes));
    std::filesystem::remove(gspro_part);
    std::filesystem::remove(csv_part);
  }
}
#endif

}  // namespace
}  // namespace assign
