#include "common/system/program_main.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace common {
namespace {

int runs_out_of_memory(std::span<const std::string>, Console&) {
  throw std::bad_alloc();
}

void throw_bad_alloc() {
  throw std::bad_alloc();
}

// Memory that runs out where no exception may pass ends the program the same
// way.
int runs_out_where_nothing_may_throw(std::span<const std::string>, Console&) {
  [&]() noexcept { throw_bad_alloc(); }();
  return 0;
}

TEST(ProgramMain, OutOfMemoryEndsWithOneLineAndStatus2) {
  char name[] = "Quorvel";
  char* argv[] = {name, nullptr};
  testing::internal::CaptureStderr();
  const int status = program_main("Quorvel", 1, argv, runs_out_of_memory);
  // The capture reads back in text mode on Windows, without the CR.
  std::string captured = testing::internal::GetCapturedStderr();
  std::erase(captured, '\r');
  EXPECT_EQ(captured, "Quorvel: out of memory\n");
  EXPECT_EQ(status, 2);
  EXPECT_EXIT(program_main("Tindrel", 1, argv, runs_out_where_nothing_may_throw),
              testing::ExitedWithCode(2), "Tindrel: out of memory");
}

}  // namespace
}  // namespace common
