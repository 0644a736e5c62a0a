// Whole runs whose profiles are written by the second thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assign/quorvel.h"
#include "scratch_dir_fixture.h"
#include "tests/capture_console.h"

#ifndef _WIN32
#include "tests/file_size_limit.h"
#endif

namespace assign {
namespace {

#ifndef _WIN32
// The run below needs a file-size limit, a POSIX feature.
class ProfileOutputRun : public ScratchDirTest {
 protected:
  ProfileOutputRun() : ScratchDirTest("profile_output_") {}

  void SetUp() override {
    ScratchDirTest::SetUp();
    const std::filesystem::path mech =
        std::filesystem::path(TEST_DATA_DIR) / ".." / "cli" / "fixtures" / "mech2";
    for (const char* name : {"MECH2MS.DAT", "MECH2ASN.DAT"})
      std::filesystem::copy_file(mech / name, name);
    // Enough profiles and lines for both the second thread and the writer's
    // background blocks.
    std::ofstream in("params.txt", std::ios::binary);
    for (int i = 0; i < 4000; ++i)
      in << "P" << i << "\r\nETHENE 0." << i << "1\r\nTOLUENE 1.5\r\n1-BUTENE 0.25\r\n"
         << "METHANE 0.1\r\nSTYRENE 0.05\r\n.\r\n";
  }

  int run(common::CaptureConsole& console) {
    const std::vector<std::string> args{"Quorvel", "params.txt", "MECH2", "run1"};
    return run_quorvel(args, console);
  }
};

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A write of the GSPRO file that fails part-way (a file-size limit) ends the
// run as a failed write did on one thread: reported on standard error (again
// when the file is closed), no closing lines, what was written kept under the
// temporary names, and the earlier files of the outputs' names as they were.
TEST_F(ProfileOutputRun, FailedWriteEndsTheRunAndKeepsWhatWasWritten) {
  common::CaptureConsole whole;
  ASSERT_EQ(run(whole), 0);
  const std::string gspro = contents("run1.GSP");
  const std::string csv = contents("run1.CSV");
  ASSERT_GT(gspro.size(), 700000u);

  constexpr rlim_t kLimit = 300 * 1024;  // past the CSV summary, within the GSPRO file
  common::FileSizeLimit limit(kLimit);
  ASSERT_TRUE(limit.active());
  common::CaptureConsole cut;
  const int status = run(cut);
  limit.lift();

  common::expect_failed_write(status, cut, "Quorvel: cannot write run1.GSP: File too large\r\n");
  EXPECT_TRUE(contents("run1.GSP") == gspro);
  EXPECT_TRUE(contents("run1.CSV") == csv);
  EXPECT_TRUE(contents(common::left_unnamed("run1.GSP")) == gspro.substr(0, kLimit));
  EXPECT_TRUE(csv.starts_with(contents(common::left_unnamed("run1.CSV"))));
}
#endif

}  // namespace
}  // namespace assign
