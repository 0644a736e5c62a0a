// Starting another program and waiting for it: the one place where the
// assigner depends on the operating system's process interface.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace assign {

struct ProgramResult {
  bool started = false;  // false: it could not be started (error says why)
  bool signalled = false;
  int exit_status = 0;  // when it exited
  int signal = 0;       // when a signal ended it
  std::string error;
  bool succeeded() const { return started && !signalled && exit_status == 0; }
};

// Runs `program` (a path, or a bare name looked up on PATH) with the given
// arguments (not counting the program name), in the same working directory
// and with the same standard streams; waits for it to end. No command
// interpreter is involved: the arguments reach the program as they are.
// On POSIX systems a signal that interrupts or terminates this program while
// it waits is passed on to the started program, and this program then ends
// by it, as it would have without one started.
ProgramResult run_program(const std::string& program, const std::vector<std::string>& arguments);

// How a run starts another program: run_program, or a stand-in that tests
// and fuzz targets choose.
using ProgramRunner = std::function<ProgramResult(const std::string& program,
                                                  const std::vector<std::string>& arguments)>;

// Where to start the program `name` from: the directory of the running
// executable when it holds an executable of that name, else the bare name
// (looked up on PATH when started).
std::string locate_program(const std::string& name, const std::string& argv0);

// The command line that hands `words` (the program first) to a Windows
// program unchanged under the system's argument rules: a word that is empty
// or holds a blank, tab or double quotation mark is enclosed in quotation
// marks; inside, a quotation mark is escaped with a backslash and the
// backslashes before an escaped or the closing mark are doubled. No other
// character is special: no command interpreter reads the line.
std::string windows_command_line(const std::vector<std::string>& words);

}  // namespace assign
