// Whole Tindrel runs long enough that a second thread writes the profiles:
// every way a run ends leaves the file, console and status that one thread
// writing each profile in turn would leave.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <string>
#include <vector>

#include "prep/tindrel.h"
#include "tests/capture_console.h"
#include "tests/unit/scratch_dir_fixture.h"

#ifndef _WIN32
#include "tests/file_size_limit.h"
#endif

namespace prep {
namespace {

constexpr int kProfiles = 3000;

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class TindrelLongRun : public ScratchDirTest {
 protected:
  TindrelLongRun() : ScratchDirTest("tindrel_long_run_") {}

  void SetUp() override {
    ScratchDirTest::SetUp();
    // Five UIDs of three compounds each.
    std::ofstream table("SPECASN.DAT", std::ios::binary);
    table << "title\r\n.\r\n";
    for (int u = 0; u < 5; ++u) {
      for (int c = 0; c < 3; ++c) {
        table << std::left << std::setw(16) << ('U' + std::to_string(u));
        table << "CMPD-" << std::setw(11) << u * 3 + c << "0." << c + 2 << "\r\n";
      }
    }
  }

  // The first `last` of kProfiles profiles of five records each; `bad`,
  // when given, follows the code in the third record of profile `at`.
  static void write_database(int last, int at = -1, const std::string& bad = "") {
    std::ofstream db("db.txt", std::ios::binary);
    for (int p = 0; p < last; ++p) {
      for (int r = 0; r < 5; ++r) {
        if (p == at && r == 2) {
          db << "PRF" << p << " " << bad << "\r\n";
        } else {
          db << "PRF" << p << "  U" << (p + r) % 5 << "  " << p % 97 << "." << r + 1 << "\r\n";
        }
      }
    }
  }

  static int run(common::CaptureConsole& console) {
    const std::vector<std::string> args{"Tindrel", "db.txt", "NONE", "out"};
    return run_tindrel(args, console);
  }
};

// A record that ends the run in the middle: its messages, and the profiles
// before its own in the file, as a run of those profiles alone writes them.
TEST_F(TindrelLongRun, DataErrorKeepsTheProfilesBefore) {
  constexpr int kAt = 2000;
  write_database(kAt);
  common::CaptureConsole before;
  ASSERT_EQ(run(before), 0);
  const std::string expected = contents("out.OBX");
  ASSERT_GT(expected.size(), 500000u);

  const struct {
    const char* bad;
    const char* message;
  } cases[] = {
      {"BAD 1.0", " No compound assignment for UID BAD             \r\n"},
      {"U1 3.0E38\r\nPRF2000 U1 3.0E38", " Illegal mass for species U1 in profile PRF2000\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bad);
    write_database(kProfiles, kAt, c.bad);
    common::CaptureConsole console;
    EXPECT_EQ(run(console), 2);
    EXPECT_EQ(console.stdout_text, c.message);
    // Compared whole: a difference in a file this long is not worth printing.
    EXPECT_TRUE(contents("out.OBX") == expected);
  }
}

#ifndef _WIN32
// A write that fails part-way (a file-size limit) ends the run there, even
// when a record read later would end it too: the failure is reported (again
// when the file is closed), and what was written stays under the temporary
// name, the earlier file of the output's name as it was.
TEST_F(TindrelLongRun, FailedWriteEndsTheRunBeforeALaterDataError) {
  write_database(kProfiles);
  common::CaptureConsole whole;
  ASSERT_EQ(run(whole), 0);
  const std::string written = contents("out.OBX");
  ASSERT_GT(written.size(), 800000u);

  constexpr rlim_t kLimit = 300 * 1024;
  // Profile 800 is read after the failed write's bytes were made and
  // before they are written, whichever thread writes them.
  for (const int bad_at : {-1, 800}) {
    SCOPED_TRACE(bad_at);
    write_database(kProfiles, bad_at, "BAD 1.0");
    common::FileSizeLimit limit(kLimit);
    ASSERT_TRUE(limit.active());
    common::CaptureConsole cut;
    const int status = run(cut);
    limit.lift();
    common::expect_failed_write(status, cut, "Tindrel: cannot write out.OBX: File too large\r\n");
    EXPECT_TRUE(contents("out.OBX") == written);
    const std::string part = common::left_unnamed("out.OBX");
    EXPECT_TRUE(contents(part) == written.substr(0, kLimit));
    std::filesystem::remove(part);
  }
}
#endif

}  // namespace
}  // namespace prep
