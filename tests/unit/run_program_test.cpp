/*
 * Checks how a list of words becomes one Windows command line, and how the start and end of a
 * child program are reported. The quoting is compared with literal lines on any platform; on
 * Windows the system's own parser also has to give back the words it was built from.
 */
#include "assign/run_program.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs:
#include <shellapi.h>

#include "common/system/platform.h"
#endif

namespace assign {
namespace {

using Words = std::vector<std::string>;

TEST(WindowsCommandLine, QuotesOnlyWhatTheArgumentRulesNeed) {
  const struct {
    Words words;
    const char* line;
  } cases[] = {
      {{"Tindrel.exe", "db.txt", "S40"}, "Tindrel.exe db.txt S40"},
      {{"C:\\Program Files\\x\\Tindrel.exe", "a"}, "\"C:\\Program Files\\x\\Tindrel.exe\" a"},
      {{"p", "", "x"}, "p \"\" x"},
      {{"p", "my out"}, "p \"my out\""},
      {{"p", "tab\there"}, "p \"tab\there\""},
      {{"p", "say \"hi\""}, "p \"say \\\"hi\\\"\""},
      {{"p", "a\\\"b"}, "p \"a\\\\\\\"b\""},
      {{"p", "dir\\"}, "p dir\\"},
      {{"p", "my dir\\"}, "p \"my dir\\\\\""},
      {{"p", "a\\\\b c"}, "p \"a\\\\b c\""},
      {{"p", "&|<>^%!();"}, "p &|<>^%!();"},
  };
  for (const auto& c : cases) EXPECT_EQ(windows_command_line(c.words), c.line) << c.line;
}

#ifdef _WIN32
// The system's own reading of the command line gives back every word.
TEST(WindowsCommandLine, SystemReadsBackEveryWord) {
  const Words words{"C:\\dir with blank\\Tindrel.exe",
                    "",
                    "a b",
                    "\"",
                    "\\\"",
                    "end\\",
                    "blank end\\",
                    "two\\\\",
                    "x\"\"y",
                    "&|<>^% \"quoted\" \t",
                    "\xce\xbb\xc3\xa9"};
  int n = 0;
  // The result is one block holding both the pointers and the strings, so the words are copied out
  // before the single LocalFree.
  wchar_t** read = ::CommandLineToArgvW(common::widen(windows_command_line(words)).c_str(), &n);
  ASSERT_NE(read, nullptr);
  Words back;
  for (int i = 0; i < n; ++i) back.push_back(common::narrow(read[i]));
  ::LocalFree(read);
  EXPECT_EQ(back, words);
}
#endif

TEST(RunProgram, ExitStatusAndAProgramThatCannotStart) {
#ifdef _WIN32
  const ProgramResult ran = run_program("cmd", {"/c", "exit 3"});
#else
  const ProgramResult ran = run_program("sh", {"-c", "exit 3"});
#endif
  EXPECT_TRUE(ran.started) << ran.error;
  EXPECT_EQ(ran.exit_status, 3);
  EXPECT_FALSE(ran.succeeded());

  // A program that cannot start is told apart from one that ends badly: started is false and error
  // holds the reason.
  const ProgramResult missing = run_program("no_such_program_anywhere", {});
  EXPECT_FALSE(missing.started);
  EXPECT_FALSE(missing.error.empty());
}

}  // namespace
}  // namespace assign
