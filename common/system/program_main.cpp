#include "common/system/program_main.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <vector>

#include "common/system/platform.h"

namespace common {
namespace {

// The program's name for the terminate handler, which cannot be given one.
char g_program[32] = "";

void write_out_of_memory() {
  std::fputs(g_program, stderr);
  std::fputs(": out of memory\r\n", stderr);
  std::fflush(stderr);
}

// Memory can also run out where no exception may pass (a destructor, a
// noexcept function): that ends the program the same way.
[[noreturn]] void on_terminate() {
  if (const std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::bad_alloc&) {
      write_out_of_memory();
      std::_Exit(2);
    } catch (...) {
    }
  }
  std::abort();
}

}  // namespace

int program_main(std::string_view program, int argc, char** argv, RunFunction run) {
  prepare_process();
  keep_freed_memory();
  binary_standard_streams();
  const std::size_t n = std::min(program.size(), sizeof g_program - 1);
  program.copy(g_program, n);
  g_program[n] = '\0';
  std::set_terminate(on_terminate);
  StdConsole console;
  try {
    const std::vector<std::string> args = program_arguments(argc, argv);
    return console.finish(program, run(args, console));
  } catch (const std::bad_alloc&) {
    console.flush();
    write_out_of_memory();
    return 2;
  }
}

}  // namespace common
