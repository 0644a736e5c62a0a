// The few operations whose system interface differs between POSIX systems
// and Windows: opening and removing files by name, the standard streams
// (binary mode, whether standard error is a terminal) and the command line.
// Everything else in the programs is the same on both.
//
// File names are byte strings as the user gave them. On Windows they are
// read as UTF-8 (the command line arrives that way, see program_arguments);
// a name that is not valid UTF-8 is read in the system's ANSI code page, as
// text written by older Windows editors holds it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace common {

// Opens a file in binary mode ("rb" or "wb"). A program the run starts does
// not inherit it. Null with errno set when it cannot be opened.
std::FILE* open_file(const std::string& path, const char* mode);

// Removes a file (never a folder): 0, or the errno value of the failure.
int remove_file(const std::string& path);

// The identity of a file: on POSIX systems its device and inode, on Windows
// its volume serial number and file index. Two names lead to the same file
// exactly when their identities are equal (links and "./" spellings too).
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file a name leads to; none when there is no such file
// (or the system cannot tell).
std::optional<FileIdentity> identify_file(const std::string& path);

// True when the name leads to a plain file (not a folder, pipe or device),
// which can be read twice.
bool is_regular_file(const std::string& path);

// Makes the process safe to write from, before anything else happens:
// - any of the descriptors 0-2 that is closed is opened on the null device,
//   so that no file the run opens can take its place and receive console
//   lines;
// - a write to a closed pipe or beyond the file-size limit fails with an
//   error the run reports, instead of killing the program silently.
// Nothing to do on Windows: its C runtime keeps descriptors 0-2 reserved, and
// it has neither signal.
void prepare_process();

// Starts `work` on a new thread that takes none of the signals sent to the
// process: the stop signals stay with the main thread, which holds them back
// while it waits for a started program (run_program). std::system_error when
// the thread cannot be started.
std::thread start_signal_free_thread(std::function<void()> work);

// Standard input, output and error pass bytes unchanged (Windows would
// otherwise add a CR before every LF written).
void binary_standard_streams();

// The command line, one string per word, the program name first; on Windows
// as UTF-8 from the system's wide-character command line, so that no
// character outside the ANSI code page is lost.
std::vector<std::string> program_arguments(int argc, char** argv);

// True when standard error is a terminal (a console window on Windows).
bool standard_error_is_terminal();

#ifdef _WIN32
// UTF-8 (or, when not valid UTF-8, ANSI code page) text to UTF-16 and back.
std::wstring widen(std::string_view text);
std::string narrow(std::wstring_view text);
// The system's message for an error code from GetLastError.
std::string system_message(unsigned long code);
#endif

}  // namespace common
