// What a run does with the names of its files: a name holding a byte no file
// name can hold reaches no system call; an output written under a temporary
// name takes its own only when closed; the hand-over is never made without
// its lock; the lines between profiles are read one way only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assign/hand_over_lock.h"
#include "assign/parameter_line.h"
#include "assign/preprocessor.h"
#include "common/system/platform.h"
#include "common/text/line_reader.h"
#include "common/text/record_writer.h"
#include "scratch_dir_fixture.h"
#include "tests/capture_console.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The names in the working directory, sorted.
std::vector<std::string> folder() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class OutputFiles : public ScratchDirTest {
 protected:
  OutputFiles() : ScratchDirTest("output_files_") {}
};

// "keep\0x" must never act on "keep".
TEST_F(OutputFiles, ANameWithANulByteReachesNoSystemCall) {
  write("keep", "precious\n");
  const std::string name("keep\0x", 6);
  EXPECT_EQ(common::unnameable_byte(name), 4u);
  EXPECT_EQ(common::unnameable_byte("keep"), std::string::npos);
  EXPECT_EQ(common::remove_file(name), EINVAL);
  errno = 0;
  EXPECT_EQ(common::open_file(name, "rb"), nullptr);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(common::open_file(name, "wb"), nullptr);
  EXPECT_EQ(common::create_new_file(name), nullptr);
  EXPECT_NE(common::replace_file("keep", name), 0);
  EXPECT_NE(common::replace_file(name, "other"), 0);
  EXPECT_FALSE(common::identify_file(name));
  EXPECT_FALSE(common::is_regular_file(name));
  EXPECT_FALSE(common::is_replaceable_file(name));
  EXPECT_EQ(common::LineReader::open(name), nullptr);
  EXPECT_THROW(common::RecordWriter::create(name), common::Failure);
  EXPECT_THROW(common::RecordWriter::create_named_at_close(name), common::Failure);
  EXPECT_EQ(contents("keep"), "precious\n");
  EXPECT_EQ(folder(), std::vector<std::string>{"keep"});
}

// Until it is closed, the output is a temporary file beside the earlier one,
// which stays as it was; closing puts it in the earlier one's place.
TEST_F(OutputFiles, AnOutputTakesItsNameWhenClosed) {
  write("out.GSP", "an earlier file\n");
  auto w = common::RecordWriter::create_named_at_close("out.GSP");
  w->write("P1,TOG,ETH,1.0");
  for (int i = 0; i < 20000; ++i) w->write("a record long enough to fill several blocks");
  EXPECT_EQ(contents("out.GSP"), "an earlier file\n");
  const std::vector<std::string> during = folder();
  ASSERT_EQ(during.size(), 2u);
  EXPECT_TRUE(during[1].starts_with("out.GSP.") && during[1].ends_with(".part")) << during[1];
  w->close();
  EXPECT_EQ(folder(), std::vector<std::string>{"out.GSP"});
  EXPECT_TRUE(contents("out.GSP").starts_with("P1,TOG,ETH,1.0\r\na record"));

  // A writer dropped without closing (a run's early end) names its file too.
  {
    auto dropped = common::RecordWriter::create_named_at_close("new.CSV");
    dropped->write("header");
  }
  EXPECT_EQ(contents("new.CSV"), "header\r\n");
  EXPECT_EQ(folder(), (std::vector<std::string>{"new.CSV", "out.GSP"}));
}

#ifndef _WIN32
// What a stop signal's handler does: the unfinished file goes, the earlier
// one stays. (On Windows a stopped run can leave its temporary files.)
TEST_F(OutputFiles, AStoppedWriterLeavesNothing) {
  write("out.OBX", "an earlier file\n");
  auto w = common::RecordWriter::create_named_at_close("out.OBX");
  w->write("MULTI-PROF Input=db.txt CA");
  common::remove_unfinished_files();
  EXPECT_EQ(folder(), std::vector<std::string>{"out.OBX"});
  EXPECT_EQ(contents("out.OBX"), "an earlier file\n");
  EXPECT_THROW(w->close(), common::Failure);  // nothing left to name
  EXPECT_EQ(contents("out.OBX"), "an earlier file\n");
}

// Where a rename would change more than the contents, the file is written in
// place as before: a second name of the file (a link) keeps leading to it, a
// symbolic link keeps pointing where it did, and a read-only file is refused.
TEST_F(OutputFiles, LinksAndReadOnlyFilesAreWrittenInPlace) {
  write("target", "old\n");
  ASSERT_EQ(::link("target", "hard.GSP"), 0);
  ASSERT_EQ(::symlink("target", "soft.CSV"), 0);
  common::RecordWriter::create_named_at_close("hard.GSP")->close();
  EXPECT_EQ(contents("target"), "");
  auto soft = common::RecordWriter::create_named_at_close("soft.CSV");
  soft->write("through the link");
  soft->close();
  EXPECT_TRUE(std::filesystem::is_symlink("soft.CSV"));
  EXPECT_EQ(contents("target"), "through the link\r\n");
  EXPECT_EQ(folder(), (std::vector<std::string>{"hard.GSP", "soft.CSV", "target"}));

  if (::geteuid() != 0) {  // root may write a read-only file
    write("locked.OBX", "kept\n");
    std::filesystem::permissions("locked.OBX", std::filesystem::perms::owner_read);
    EXPECT_THROW(common::RecordWriter::create_named_at_close("locked.OBX"), common::Failure);
    EXPECT_EQ(contents("locked.OBX"), "kept\n");
  }
}

// No descriptor left for the folder (as with `ulimit -n`, which holds for
// root too): the hand-over is not made, and the line fails with the reason.
TEST_F(OutputFiles, AHandOverWithoutItsLockFailsTheLine) {
  write("out.OBX", "stale\n");
  assign::RunFiles files;
  common::CaptureConsole console;
  bool ran = false;
  assign::PreprocessorRun run(
      "Tindrel",
      [&](const std::string&, const std::vector<std::string>&) {
        ran = true;
        return assign::ProgramResult{};
      },
      files, console);
  // A sanitizer build checks the type of an object the first time a virtual
  // function of that type is called, which takes a descriptor: the types
  // called while none is left are met once before.
  {
    common::CaptureConsole warm;
    warm.out("");
    warm.err(common::Failure::io("cannot lock", ".", "none").what());
  }

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  const int lowest_free = ::dup(0);
  ASSERT_GE(lowest_free, 0);
  ::close(lowest_free);
  rlimit none_left = saved;
  none_left.rlim_cur = static_cast<rlim_t>(lowest_free);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none_left), 0);
  std::exception_ptr lock_failure;
  try {
    assign::HandOverLock::acquire("out.OBX");
  } catch (...) {
    lock_failure = std::current_exception();
  }
  const bool no_reader = run.run("db.txt CA out") == nullptr;
  ::setrlimit(RLIMIT_NOFILE, &saved);

  ASSERT_TRUE(lock_failure);
  try {
    std::rethrow_exception(lock_failure);
  } catch (const common::Failure& failure) {
    EXPECT_EQ(std::string(failure.what()), "cannot lock .: Too many open files");
  }
  EXPECT_TRUE(no_reader);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(run.any_failed());
  EXPECT_EQ(console.stderr_text, "Quorvel: cannot lock .: Too many open files\r\n");
  EXPECT_EQ(console.stdout_text, " Error running Tindrel with db.txt CA out\r\n");
  EXPECT_EQ(contents("out.OBX"), "stale\n");  // not deleted without the lock

  // A folder that is not there cannot be locked either.
  EXPECT_THROW(assign::HandOverLock::acquire("no/such/folder/out.OBX"), common::Failure);
}
#endif

}  // namespace

namespace assign {
namespace {

// Every kind of line between profiles, and the names no file can have, as
// the walk and the read-ahead both read them.
TEST(ParameterLines, OneReadingOfEveryKind) {
  using K = ParameterLineKind;
  struct Case {
    std::string line;
    bool with_file;
    K kind;
    std::string name, file, argument_text, unnameable;
  };
  const std::string nul(1, '\0');
  const Case cases[] = {
      {"", true, K::kComment, "", "", "", ""},
      {" P1 comp.dat", true, K::kComment, "", "", "", ""},
      {"! note", true, K::kComment, "", "", "", ""},
      {"..", true, K::kSeparator, "", "", "", ""},
      {".P1", true, K::kSeparator, "", "", "", ""},
      {"INPUT=db.txt CA out  ", true, K::kInput, "", "", "db.txt CA out", ""},
      {"INPUT=", true, K::kInput, "", "", "", ""},
      {"INPUT=db.txt CA o" + nul + "x", true, K::kInput, "", "", "db.txt CA o" + nul + "x",
       "o" + nul + "x"},
      {"INPUT=\"d b" + nul + "\" CA", false, K::kInput, "", "", "\"d b" + nul + "\" CA",
       "d b" + nul},
      {"MULTI-PROF Input=db.txt CA", true, K::kHeader, "", "", "", ""},
      {"MULTI-PROF", true, K::kHeader, "", "", "", ""},
      {"MULTI-PROFILE", true, K::kProfile, "MULTI-PROFILE", "", "", ""},
      {"input=db.txt CA", true, K::kProfile, "input=db.txt", "CA", "", ""},
      {"IN out.GSP", true, K::kProfile, "IN", "out.GSP", "", ""},
      {"IN out.GSP", false, K::kProfile, "IN", "", "", ""},
      {"P1 comp.dat" + nul + "zz", true, K::kProfile, "P1", "comp.dat" + nul + "zz", "",
       "comp.dat" + nul + "zz"},
      {"P1 comp.dat" + nul + "zz", false, K::kProfile, "P1", "", "", ""},
      {"P" + nul + "1", true, K::kProfile, "P" + nul + "1", "", "", ""},  // not a file name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(common::shown_text(c.line));
    const ParameterLine p = classify_parameter_line(c.line, c.with_file);
    EXPECT_EQ(p.kind, c.kind);
    EXPECT_EQ(p.unnameable, c.unnameable);
    if (c.kind == K::kInput) {
      EXPECT_EQ(p.argument_text, c.argument_text);
    }
    if (c.kind == K::kProfile) {
      EXPECT_EQ(p.profile.name.view().substr(0, static_cast<std::size_t>(p.profile.length)),
                c.name);
      EXPECT_EQ(p.profile.file_name, c.file);
    }
  }
  EXPECT_EQ(unnameable_file_line("o" + nul + "x").str(), " Illegal file name = o\\x00x");
}

}  // namespace
}  // namespace assign
