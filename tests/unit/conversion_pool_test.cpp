// The conversion shared by worker threads against the one-thread conversion,
// on generated databases whose profiles cross the pieces' boundaries: the
// output file, the console and the status are the same byte for byte,
// whatever the pieces' size and the number of workers, and so is the end of
// a run that a record or a failed write stops far into the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/system/run_end.h"
#include "common/text/line_reader.h"
#include "common/text/record_writer.h"
#include "prep/conversion.h"
#include "prep/tables.h"
#include "tests/capture_console.h"
#include "tests/unit/scratch_dir_fixture.h"

#ifndef _WIN32
#include "tests/file_size_limit.h"
#endif

namespace prep {
namespace {

// prefix followed by the decimal digits of n.
std::string numbered(std::string prefix, std::uint32_t n) {
  prefix += std::to_string(n);
  return prefix;
}

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Outcome {
  int status = 0;
  std::int32_t profiles = -1;
  std::string out;
  std::string err;
  std::string file;
  bool operator==(const Outcome&) const = default;
};

// Where two outcomes part, for a readable failure.
std::string first_difference(const Outcome& a, const Outcome& b) {
  const auto at = [](const std::string& x, const std::string& y) {
    std::size_t i = 0;
    while (i < x.size() && i < y.size() && x[i] == y[i]) ++i;
    return (testing::Message() << "byte " << i << ": \"" << x.substr(i, 60) << "\" against \""
                               << y.substr(i, 60) << "\"")
        .GetString();
  };
  testing::Message m;
  if (a.status != b.status)
    return (m << "status " << a.status << " against " << b.status).GetString();
  if (a.profiles != b.profiles)
    return (m << "profiles " << a.profiles << " against " << b.profiles).GetString();
  if (a.out != b.out) return "standard output, " + at(a.out, b.out);
  if (a.err != b.err) return "standard error, " + at(a.err, b.err);
  if (a.file != b.file) return "output file, " + at(a.file, b.file);
  return "none";
}

// The one-thread conversion of a whole database as one piece, and the ways
// of sharing it compared with it: pieces of a few records (the workers' lines
// limit reached now and then), of a few dozen, of a few thousand; one to
// four workers, and none (every piece on the calling thread); pieces whose
// lines fill whole output blocks.
const ConversionThreads kOneThread{std::size_t{1} << 26, 0};
const ConversionThreads kShared[] = {
    {64, 0},
    {64, 1},
    {64, 3},
    {333, 2},
    {1000, 4},
    {4096, 3},
    {std::size_t{1} << 16, 2},
    {std::size_t{1} << 18, 3},
};

// Random choices that do not depend on the standard library's distributions.
class Choices {
 public:
  explicit Choices(std::uint32_t seed) : bits_(seed) {}
  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(bits_() % n); }
  bool percent(std::uint32_t p) { return below(100) < p; }
  template <class T, std::size_t N>
  const T& of(const T (&items)[N]) {
    return items[below(N)];
  }

 private:
  std::mt19937 bits_;
};

// A generated database, line by line, each line with its terminator.
struct Database {
  std::vector<std::string> lines;
  std::string text() const {
    std::string t;
    for (const std::string& l : lines) t += l;
    return t;
  }
};

class ConversionPool : public ScratchDirTest {
 protected:
  ConversionPool() : ScratchDirTest("conversion_pool_") {}

  void SetUp() override {
    ScratchDirTest::SetUp();
    // U0-U11 of one to four compounds out of 30 shared names; WIDE0-WIDE20
    // of 100 compounds each (a profile of all of them holds too many).
    std::ofstream table("SPECASN.DAT", std::ios::binary);
    table << "title\r\n.\r\n";
    const auto entry = [&](const std::string& uid, const std::string& compound,
                           const char* fraction) {
      std::string l = uid;
      l.resize(16, ' ');
      l += compound;
      l.resize(32, ' ');
      table << l << fraction << "\r\n";
    };
    const char* const fractions[] = {"1.0", "0.3333333", "0.1", "0.7", "0.45", "0.0"};
    for (std::uint32_t u = 0; u < 12; ++u) {
      for (std::uint32_t c = 0; c <= u % 4; ++c) {
        entry(numbered("U", u), numbered("CMPD-", (u * 7 + c * 11) % 30), fractions[(u + c) % 6]);
      }
    }
    for (std::uint32_t w = 0; w <= 20; ++w) {
      for (std::uint32_t c = 0; c < 100; ++c)
        entry(numbered("WIDE", w), numbered(numbered("W", w) + "-", c), "1.0");
    }
    table.close();
    std::ofstream codes("TSTSARID.DAT", std::ios::binary);
    codes << "codes\r\n.\r\n";
    for (int u = 0; u < 12; ++u) codes << "S" << u << " U" << u << "\r\n";
    for (int w = 0; w <= 20; ++w) codes << "SW" << w << " WIDE" << w << "\r\n";
    codes << "SX NOUID\r\n";
    codes.close();

    common::CaptureConsole console;
    compounds_.load("SPECASN.DAT", console);
    saroad_.load("TST", compounds_, console);
  }

  // A database of about `records` records in profiles of mostly a few
  // records, now and then of hundreds or thousands (over many pieces), with
  // comment lines, lines without a code and lines the general field scan
  // reads among them, every line ended by LF, CR LF or CR, and masses whose
  // sums depend on the order they are added in.
  static Database generate(std::uint32_t seed, bool saroad, int records) {
    Choices pick(seed);
    Database db;
    const char* const ends[] = {"\n", "\n", "\r\n", "\r\n", "\r"};
    const auto add = [&](std::string line) {
      line += pick.of(ends);
      db.lines.push_back(std::move(line));
    };
    const char* const passed_over[] = {"",   "   ",         "!", "! a comment P1 U1 1.0",
                                       "\t", "  ! indented"};
    // Before the first profile: lines without a code, or whose code begins
    // with a blank (passed over there, a profile afterwards).
    const int before = static_cast<int>(pick.below(4));
    for (int i = 0; i < before; ++i) {
      if (pick.percent(50)) {
        add(pick.of(passed_over));
      } else {
        add(std::string("\" LEAD\" ") + (saroad ? "S1" : "U1") + " 1.5");
      }
    }
    const char* const masses[] = {"1.0E8", "1",     "-1.0E8", "0.1",   "3.3333333", "1.0E-7",
                                  "2.5E7", "0",     "-0.1",   "7.77",  "1.0E8",     "12345.678",
                                  "1e-3",  "4.5D1", "-2.5E7", "0.333", "x1",        ""};
    const char* const separators[] = {" ", " ", " ", "  ", "\t", " , "};
    int written = 0;
    std::string code = "P0";
    while (written < records) {
      // Profile codes repeat now and then (a repeat right after joins the
      // profile before); codes cut to 16 columns can meet too.
      const std::uint32_t kind = pick.below(100);
      if (kind < 4) {
        code = numbered("LONGPROFILECODE", pick.below(3)) + "XYZ";
      } else if (kind < 6) {
        code = numbered("'Q ", pick.below(5)) + "'";
      } else {
        code = numbered("P", pick.below(60));
      }
      const std::uint32_t size_kind = pick.below(100);
      const int size = size_kind < 75   ? 1 + static_cast<int>(pick.below(8))
                       : size_kind < 98 ? 9 + static_cast<int>(pick.below(60))
                                        : 100 + static_cast<int>(pick.below(1200));
      for (int r = 0; r < size; ++r) {
        if (pick.percent(8)) add(pick.of(passed_over));
        const std::string species = numbered(saroad ? "S" : "U", pick.below(12));
        std::string line = code + pick.of(separators) + species;
        if (pick.percent(97)) line += pick.of(separators) + std::string(pick.of(masses));
        if (pick.percent(2)) line += " trailing words and then more" + std::string(260, '.');
        add(line);
        ++written;
      }
    }
    // A last line without a terminator, now and then.
    if (pick.percent(50)) {
      std::string& last = db.lines.back();
      while (!last.empty() && (last.back() == '\n' || last.back() == '\r')) last.pop_back();
    }
    return db;
  }

  // The code of the last profile record at or before line `at`.
  static std::string code_before(const Database& db, std::size_t at) {
    for (std::size_t i = at + 1; i-- > 0;) {
      const std::string& l = db.lines[i];
      if (l.rfind("P", 0) == 0) return l.substr(0, l.find_first_of(" \t,"));
    }
    return "P0";
  }

  Outcome convert(const std::string& database, ConversionThreads threads, bool saroad) {
    if (database != database_) {
      std::ofstream db("db.txt", std::ios::binary);
      db << database;
      database_ = database;
    }
    Outcome outcome;
    common::CaptureConsole console;
    std::unique_ptr<common::RecordWriter> output;
    outcome.status = common::run_to_exit_status(
        "Tindrel", console,
        [&] {
          const std::unique_ptr<common::LineReader> input = common::LineReader::open("db.txt");
          output = common::RecordWriter::create("out.OBX");
          Converter converter(compounds_, saroad ? &saroad_ : nullptr, console, threads);
          outcome.profiles = converter.convert(*input, *output, "db.txt", saroad ? "TST" : "NONE");
          output->close();
          return common::ExitStatus::kSuccess;
        },
        [&] {
          if (output) output->close();
        });
    outcome.out = console.stdout_text;
    outcome.err = console.stderr_text;
    outcome.file = contents("out.OBX");
    return outcome;
  }

  // Every way of sharing the conversion ends as the one-thread conversion
  // does; returns the latter.
  Outcome expect_shared_as_one_thread(const std::string& database, bool saroad) {
    const Outcome expected = convert(database, kOneThread, saroad);
    for (const ConversionThreads& threads : kShared) {
      SCOPED_TRACE(testing::Message() << "pieces of " << threads.piece_bytes << " bytes, "
                                      << threads.workers << " workers");
      const Outcome shared = convert(database, threads, saroad);
      EXPECT_TRUE(shared == expected) << first_difference(shared, expected);
    }
    return expected;
  }

  CompoundAssignmentTable compounds_;
  SaroadTable saroad_;
  std::string database_;  // in db.txt
};

TEST_F(ConversionPool, SharedConversionWritesWhatOneThreadWrites) {
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    for (const bool saroad : {false, true}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << (saroad ? ", SAROAD codes" : ", UIDs"));
      const Database db = generate(seed, saroad, 6000);
      const Outcome expected = expect_shared_as_one_thread(db.text(), saroad);
      EXPECT_EQ(expected.status, 0) << expected.out << expected.err;
      EXPECT_GT(expected.profiles, 100);
    }
  }
}

// A database whose first profile is preceded by many lines passed over, over
// many pieces: there a code beginning with a blank starts no profile, as it
// would later on.
TEST_F(ConversionPool, LinesBeforeTheFirstProfileOverManyPieces) {
  std::string db;
  for (int i = 0; i < 300; ++i) {
    db += i % 4 == 0   ? "\" LEAD\" U1 1.0\r\n"
          : i % 4 == 1 ? "! before\n"
          : i % 4 == 2 ? "\" OTHER\" U2 1.0\r\n"
                       : "   \r";
  }
  db += "P1 U1 2.0\nP1 U2 3.0\n\" LATE\" U3 4.0\nP2 U4 1.0\n";
  const Outcome expected = expect_shared_as_one_thread(db, false);
  EXPECT_EQ(expected.profiles, 3);
  EXPECT_NE(expected.file.find("\r\n LATE\r\n"), std::string::npos);
  EXPECT_EQ(expected.file.find("LEAD"), std::string::npos);
  EXPECT_EQ(expected.file.find("OTHER"), std::string::npos);
}

// A record that ends the run, far into the file and wherever the pieces'
// boundaries fall around it (in a profile that began pieces before, in one
// that goes on after, in the middle of a piece): the messages, the location
// line, the status and the profiles written before it are those of the
// one-thread conversion.
TEST_F(ConversionPool, RecordThatEndsTheRunLateInTheFile) {
  struct Case {
    bool saroad;
    std::vector<std::string> records;  // after the profile's code
    const char* message;
  };
  const Case cases[] = {
      {false, {"UNKNOWN 1.0"}, " No compound assignment for UID UNKNOWN"},
      {true, {"SZZ 1.0"}, " No assignment for SAROAD SZZ"},
      {true, {"SX 1.0"}, " No compound assignment for UID NOUID"},
      {false, {"U1 1e999"}, " Illegal mass for species U1 in profile "},
      // The second makes the profile's total overflow.
      {false, {"U2 3.0E38", "U3 3.0E38"}, " Illegal mass for species U3 in profile "},
      {true,
       {"SW0 1",  "SW1 1",  "SW2 1",  "SW3 1",  "SW4 1",  "SW5 1",  "SW6 1",
        "SW7 1",  "SW8 1",  "SW9 1",  "SW10 1", "SW11 1", "SW12 1", "SW13 1",
        "SW14 1", "SW15 1", "SW16 1", "SW17 1", "SW18 1", "SW19 1", "SW20 1"},
       " TOO MANY COMPOUNDS.\r\n INCREASE MAXCMP IN TALLISOR"},
  };
  for (const Case& c : cases) {
    for (std::uint32_t seed = 21; seed <= 24; ++seed) {
      SCOPED_TRACE(testing::Message() << c.message << ", seed " << seed);
      Database db = generate(seed, c.saroad, 4000);
      // Past three quarters of the records, inside the profile there.
      std::size_t at = db.lines.size() * 3 / 4 + seed * 37 % 100;
      const std::string code = code_before(db, at);
      std::vector<std::string> bad;
      for (const std::string& r : c.records) bad.push_back(code + " " + r + "\r\n");
      db.lines.insert(db.lines.begin() + static_cast<std::ptrdiff_t>(at + 1), bad.begin(),
                      bad.end());
      const Outcome expected = expect_shared_as_one_thread(db.text(), c.saroad);
      EXPECT_EQ(expected.status, 2);
      EXPECT_EQ(expected.out.rfind(c.message, 0), 0u) << expected.out;
      EXPECT_EQ(expected.err.rfind("Tindrel: db.txt:", 0), 0u) << expected.err;
      EXPECT_GT(expected.file.size(), 20000u);
    }
  }
}

#ifndef _WIN32
// A write that fails (a file-size limit) long before a record that would
// end the run: the failure is the end reported, on one thread and shared
// alike, and the file holds the output's beginning up to the limit.
TEST_F(ConversionPool, FailedWriteBeforeALaterRecordThatEndsTheRun) {
  Database db = generate(31, false, 60000);
  db.lines.insert(db.lines.end() - 10, "P1 UNKNOWN 1.0\n");
  const std::string text = db.text();
  const Outcome whole = convert(text, kOneThread, false);
  ASSERT_EQ(whole.status, 2);
  constexpr rlim_t kLimit = 150 * 1024;
  ASSERT_GT(whole.file.size(), 3 * kLimit);

  common::FileSizeLimit limit(kLimit);
  ASSERT_TRUE(limit.active());
  const Outcome expected = expect_shared_as_one_thread(text, false);
  limit.lift();
  EXPECT_EQ(expected.status, 2);
  EXPECT_EQ(expected.out, "");
  EXPECT_EQ(expected.err,
            "Tindrel: cannot write out.OBX: File too large\r\n"
            "Tindrel: cannot write out.OBX: File too large\r\n");
  EXPECT_TRUE(expected.file == whole.file.substr(0, kLimit));
}
#endif

}  // namespace
}  // namespace prep
