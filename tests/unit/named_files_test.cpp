// The files a parameter file names, found by reading it in pieces on several
// threads, are those one reading from its start finds, in the same order:
// random parameter files with inline profiles (whose lines look like
// profile lines, "INPUT=" lines and lines beginning with a point), profile
// lines naming files, "INPUT=" lines, comments, long lines and every line
// end, cut into pieces that fall anywhere.
#include "assign/named_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "scratch_dir_fixture.h"

namespace assign {
namespace {

class NamedFiles : public ScratchDirTest {
 protected:
  NamedFiles() : ScratchDirTest("named_files_") {}
};

std::vector<std::string> named(const std::string& path, std::uint64_t piece) {
  std::vector<std::string> found;
  NamedFileVisitor visit;
  visit.composition_file = [&](std::string_view name) {
    found.push_back("file " + std::string(name));
    return Visit::kGoOn;
  };
  visit.input_line = [&](std::string_view text) {
    found.push_back("input " + std::string(text));
    return Visit::kGoOn;
  };
  visit.unnameable = [&](std::string_view name, std::uint64_t at) {
    found.push_back("unnameable " + common::shown_text(name) + " at " + std::to_string(at));
    return Visit::kGoOn;
  };
  if (piece == 0) {
    const auto primary = common::LineReader::open(path);
    scan_named_files(*primary, false, visit);
  } else {
    scan_named_files(path, false, visit, {.piece = piece});
  }
  return found;
}

std::string random_parameter_file(std::mt19937& rnd) {
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rnd() % n); };
  const std::string ends[] = {"\n", "\r\n", "\r"};
  const std::string nl = ends[pick(3)];
  std::string text;
  const std::size_t items = 200 + pick(400);
  for (std::size_t i = 0; i < items; ++i) {
    const std::string n = std::to_string(i);
    switch (pick(9)) {
      case 0:
        // Now and then a name no file can have, found at its line.
        text +=
            "INPUT=db" + n + ".txt CA out" + n + (pick(15) == 0 ? std::string(1, '\0') : "") + nl;
        break;
      case 1:
        text += "P" + n + " comp" + n + (pick(15) == 0 ? std::string(1, '\0') : "") + ".dat" + nl;
        break;
      case 2:
        text +=
            (pick(2) == 0 ? "! comment " : " blank ") + n + nl + (pick(2) == 0 ? ".." : ".") + nl;
        break;
      case 3:
        text += "MULTI-PROF header" + nl;
        break;
      default: {
        // An inline profile: its lines are never profile lines.
        text += "Q" + n + nl;
        for (std::size_t l = pick(12); l > 0; --l) {
          switch (pick(8)) {
            case 0:
              text += "INPUT=inside.txt CA" + nl;
              break;
            case 1:
              text += "NAMELIKE notafile.dat" + nl;
              break;
            case 2:
              // Cut to the reading width, now and then longer than a read.
              text += std::string(pick(30) == 0 ? 70000 : 300 + pick(300), 'x') + nl;
              break;
            default:
              text += "ETHENE 0.5" + nl;
          }
        }
        if (pick(20) != 0) text += (pick(3) == 0 ? ".." : ".") + nl;
      }
    }
  }
  return text;
}

TEST_F(NamedFiles, PiecesOnSeveralThreadsFindWhatOneReadingFinds) {
  std::mt19937 rnd(3);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    const std::string path = "params" + std::to_string(round) + ".txt";
    std::ofstream(path, std::ios::binary) << random_parameter_file(rnd);
    const std::vector<std::string> expected = named(path, 0);
    ASSERT_FALSE(expected.empty());
    ASSERT_TRUE(std::any_of(expected.begin(), expected.end(),
                            [](const std::string& e) { return e.starts_with("unnameable "); }));
    for (const std::uint64_t piece : {301, 999, 4096, 40000}) {
      SCOPED_TRACE(piece);
      EXPECT_EQ(named(path, piece), expected);
    }
  }
}

// A visit that ends the walk (a clash between files) ends it there: no visit
// after it, and the walk says so; a visit that throws ends it in its place
// too, and what it threw comes out of the walk.
TEST_F(NamedFiles, AVisitThatEndsTheWalkEndsItInItsPlace) {
  std::mt19937 rnd(8);
  std::ofstream("params.txt", std::ios::binary) << random_parameter_file(rnd);
  const std::vector<std::string> all = named("params.txt", 0);
  ASSERT_GT(all.size(), 40u);
  struct Clash {};
  for (const bool throws : {false, true}) {
    for (const std::size_t stop_at : {std::size_t{0}, all.size() / 2, all.size() - 1}) {
      SCOPED_TRACE(testing::Message() << (throws ? "throws" : "returns") << " at " << stop_at);
      std::vector<std::string> seen;
      NamedFileVisitor visit;
      const auto see = [&](const std::string& what) {
        seen.push_back(what);
        if (seen.size() != stop_at + 1) return Visit::kGoOn;
        if (throws) throw Clash{};
        return Visit::kEnd;
      };
      visit.composition_file = [&](std::string_view name) {
        return see("file " + std::string(name));
      };
      visit.input_line = [&](std::string_view text) { return see("input " + std::string(text)); };
      visit.unnameable = [&](std::string_view name, std::uint64_t at) {
        return see("unnameable " + common::shown_text(name) + " at " + std::to_string(at));
      };
      if (throws) {
        EXPECT_THROW(scan_named_files("params.txt", false, visit, {.piece = 999}), Clash);
      } else {
        EXPECT_EQ(scan_named_files("params.txt", false, visit, {.piece = 999}), Visit::kEnd);
      }
      EXPECT_EQ(seen, std::vector<std::string>(all.begin(), all.begin() + stop_at + 1));
    }
  }
}

}  // namespace
}  // namespace assign
