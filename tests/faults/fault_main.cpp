// One of the programs (FAULT_PROGRAM, FAULT_RUN) with its output steps
// failing as the environment says, for output_faults.py:
//   QT_OUTPUT_FAULT_<program>=N   the N-th write, flush, rename or close of an
//                                 output file or standard output (from 1)
//                                 fails with "No space left on device";
//                                 N+ fails it and every step after it, as a
//                                 full disk would
//   QT_OUTPUT_STEPS=<file>        every step is appended to the file as a
//                                 line "<program> <step> <file>"
// The programs themselves have no such switch: only these test builds set
// the fault.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "assign/quorvel.h"
#include "common/platform.h"
#include "common/program_main.h"
#include "prep/tindrel.h"

namespace {

unsigned long g_fail_at = 0;  // 0: no step fails
bool g_fail_after = false;
const char* g_steps_file = nullptr;
std::mutex g_mutex;  // steps come from the delivering thread too
unsigned long g_steps = 0;

const char* step_name(common::OutputStep step) {
  switch (step) {
    case common::OutputStep::kWrite:
      return "write";
    case common::OutputStep::kFlush:
      return "flush";
    case common::OutputStep::kRename:
      return "rename";
    case common::OutputStep::kClose:
      return "close";
  }
  return "?";
}

int fault(common::OutputStep step, const std::string& file) {
  const std::lock_guard<std::mutex> lock(g_mutex);
  const unsigned long n = ++g_steps;
  if (g_steps_file != nullptr) {
    if (std::FILE* log = std::fopen(g_steps_file, "a")) {
      std::fprintf(log, "%s %s %s\n", FAULT_PROGRAM, step_name(step), file.c_str());
      std::fclose(log);
    }
  }
  if (g_fail_at != 0 && (n == g_fail_at || (g_fail_after && n > g_fail_at))) return ENOSPC;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* at = std::getenv("QT_OUTPUT_FAULT_" FAULT_PROGRAM)) {
    char* end = nullptr;
    g_fail_at = std::strtoul(at, &end, 10);
    g_fail_after = *end == '+';
  }
  g_steps_file = std::getenv("QT_OUTPUT_STEPS");
  common::set_output_fault(fault);
  return common::program_main(FAULT_PROGRAM, argc, argv, FAULT_RUN);
}
