// One of the programs (FAULT_PROGRAM, FAULT_RUN) with its input and output
// steps failing as the environment says, for io_faults.py:
//   QT_IO_FAULT_<program>=N   the N-th step (from 1: a read of an input file,
//                             a write, flush, rename or close of an output
//                             file or of standard output) fails, a read with
//                             "Input/output error", any other step with "No
//                             space left on device"; N+ fails it and every
//                             step after it, as a failed disk would
//   QT_IO_STEPS=<file>        every step is appended to the file as a line
//                             "<program> <step> <file>"
// The programs themselves have no such switch: only these test builds set
// the fault.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "assign/quorvel.h"
#include "common/system/platform.h"
#include "common/system/program_main.h"
#include "prep/tindrel.h"

namespace {

unsigned long g_fail_at = 0;  // 0: no step fails
bool g_fail_after = false;
const char* g_steps_file = nullptr;
std::mutex g_mutex;  // steps come from the delivering thread too
unsigned long g_steps = 0;

const char* step_name(common::IoStep step) {
  switch (step) {
    case common::IoStep::kRead:
      return "read";
    case common::IoStep::kWrite:
      return "write";
    case common::IoStep::kFlush:
      return "flush";
    case common::IoStep::kRename:
      return "rename";
    case common::IoStep::kClose:
      return "close";
  }
  return "?";
}

int fault(common::IoStep step, const std::string& file) {
  const std::lock_guard<std::mutex> lock(g_mutex);
  const unsigned long n = ++g_steps;
  if (g_steps_file != nullptr) {
    if (std::FILE* log = std::fopen(g_steps_file, "a")) {
      std::fprintf(log, "%s %s %s\n", FAULT_PROGRAM, step_name(step), file.c_str());
      std::fclose(log);
    }
  }
  if (g_fail_at != 0 && (n == g_fail_at || (g_fail_after && n > g_fail_at)))
    return step == common::IoStep::kRead ? EIO : ENOSPC;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* at = std::getenv("QT_IO_FAULT_" FAULT_PROGRAM)) {
    char* end = nullptr;
    g_fail_at = std::strtoul(at, &end, 10);
    g_fail_after = *end == '+';
  }
  g_steps_file = std::getenv("QT_IO_STEPS");
  common::set_io_fault(fault);
  return common::program_main(FAULT_PROGRAM, argc, argv, FAULT_RUN);
}
