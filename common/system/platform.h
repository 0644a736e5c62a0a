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

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace common {

// A test's stand-in for the system's input and output failures (a full disk,
// a device that fails): asked before every read of an input file and every
// write, flush, rename and close of an output file or of standard output (the
// line reader, the record writer, the console, and on POSIX systems
// replace_file), it gives 0 to let the step go on, or the errno value the
// step fails with. Only tests set one; unset, each step costs a test of a
// pointer.
enum class IoStep { kRead, kWrite, kFlush, kRename, kClose };
using IoFault = int (*)(IoStep step, const std::string& file);
inline IoFault io_fault_set = nullptr;
inline void set_io_fault(IoFault fault) {
  io_fault_set = fault;
}
// 0, or the errno value the fault set gives the step.
inline int io_fault(IoStep step, const std::string& file) {
  return io_fault_set == nullptr ? 0 : io_fault_set(step, file);
}

// The place of the first byte of `name` that no file name can hold on this
// system (a NUL byte, which would end the name where it reaches the system;
// on Windows also the control characters 1 to 31), or npos. The functions
// below that take a name refuse such a name (as a name of no file, errno
// EINVAL) instead of acting on the part before the NUL.
std::size_t unnameable_byte(std::string_view name);

// Opens a file in binary mode ("rb" or "wb"). A program the run starts does
// not inherit it. Null with errno set when it cannot be opened.
std::FILE* open_file(const std::string& path, const char* mode);

// Moves a file opened for reading to byte `offset` from its start: false
// when it cannot.
bool seek_file(std::FILE* file, std::uint64_t offset);

// Removes a file (never a folder): 0, or the errno value of the failure.
int remove_file(const std::string& path);

// Gives the file `from` the name `to`, replacing a file of that name in one
// step: 0, or the errno value (POSIX) or system error code (Windows) of the
// failure, which reason_for_code words.
int replace_file(const std::string& from, const std::string& to);
std::string reason_for_code(int code);

// True when the name leads to a folder.
bool is_directory(const std::string& path);

// Creates a file that does not exist yet, for writing in binary mode (not
// inherited by a started program). Null with errno set when it exists or
// cannot be created.
std::FILE* create_new_file(const std::string& path);

// True when nothing, or a plain file that only this name leads to (not a
// link, not read-only for this process), is at `path`: a file written under
// another name and renamed to it then takes its place with nothing else
// changed.
bool is_replaceable_file(const std::string& path);

// The number of this process, unique among those running.
unsigned long process_number();

// Files being written under a temporary name (see RecordWriter): a stop
// signal that ends the process removes them first (POSIX systems; see
// prepare_process), so that a stopped run leaves no part of an output behind.
// At most a few are noted at a time; noting returns a token for forgetting.
int note_unfinished_file(const std::string& path);
void forget_unfinished_file(int token);
// Removes the files noted, with nothing but system calls: for a signal
// handler, and for a program that ends itself by a signal.
void remove_unfinished_files() noexcept;

// While one lives, the stop signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT) wait
// for it to end: for giving several outputs their names together. Nothing
// on Windows. Only on the main thread.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  alignas(8) unsigned char saved_[128];
  bool held_ = false;
};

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
// - a stop signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT) not ignored on entry
//   removes the unfinished files (note_unfinished_file), then ends the
//   process as it would have without a handler;
// - any of the descriptors 0-2 that is closed is opened on the null device,
//   so that no file the run opens can take its place and receive console
//   lines;
// - a write to a closed pipe or beyond the file-size limit fails with an
//   error the run reports, instead of killing the program silently.
// Nothing to do on Windows: its C runtime keeps descriptors 0-2 reserved, and
// it has neither signal.
void prepare_process();

// Memory the run frees stays with the process until it ends, instead of
// being given back to the system block by block (a system call and a flush
// of the processor's address translations each, the largest cost of ending
// a short run): a run's memory is bounded by its tables and blocks, and
// freed memory is used again by the run. Nothing where the C library has no
// such setting.
void keep_freed_memory();

// Starts `work` on a new thread that takes none of the signals sent to the
// process: the stop signals stay with the main thread, which holds them back
// while it waits for a started program (run_program). std::system_error when
// the thread cannot be started.
std::thread start_signal_free_thread(std::function<void()> work);

// The cores this process may run on (its affinity mask, where the system
// has one: a run confined to some cores, say by taskset or a container,
// counts those); at least 1.
int available_cores();

// Asks the system to give the pages of [begin, begin + bytes) memory now, in
// one call, instead of one page fault at each page's first write (which is
// most of what loading a table costs). Only a request: where the system
// cannot, the pages are given as they are first touched.
void populate_memory(const void* begin, std::size_t bytes);

// The end of the stretch of elements that populate_before_adding populates
// when element `at` of an array of `capacity` is about to be added (`at`
// itself when none begins there): `first` elements (a power of two) from the
// start, then stretches that double up to 16 * first, then stretches of
// 16 * first, none past the capacity.
constexpr std::size_t populated_stretch_end(std::size_t at, std::size_t capacity,
                                            std::size_t first) {
  const std::size_t longest = 16 * first;
  if (at >= capacity || at % first != 0) return at;
  if (at != 0 && at < longest && !std::has_single_bit(at)) return at;
  if (at >= longest && at % longest != 0) return at;
  const std::size_t end = at == 0 ? first : at < longest ? 2 * at : at + longest;
  return std::min(end, capacity);
}

// Populates the stretch that begins at element `at` of an array of
// `capacity` elements of `size` bytes at `data`, if one does.
void populate_stretch(const void* data, std::size_t at, std::size_t capacity, std::size_t size,
                      std::size_t first);

// Call before adding an element at the end of `v`, whose room is reserved:
// the room ahead is populated in stretches that double from about a page to
// sixteen times that, so a table filled element by element costs a few calls
// instead of a page fault per page, and no more room is populated than about
// as much as is filled.
// `size` is v.size(), where the caller has it already.
template <typename T, typename Allocator>
void populate_before_adding(const std::vector<T, Allocator>& v, std::size_t size) {
  constexpr std::size_t kFirst = std::bit_floor(std::max<std::size_t>(1, 4096 / sizeof(T)));
  if ((size & (kFirst - 1)) == 0) populate_stretch(v.data(), size, v.capacity(), sizeof(T), kFirst);
}
template <typename T, typename Allocator>
void populate_before_adding(const std::vector<T, Allocator>& v) {
  populate_before_adding(v, v.size());
}

// Standard input, output and error pass bytes unchanged (Windows would
// otherwise add a CR before every LF written).
void binary_standard_streams();

// The command line, one string per word, the program name first; on Windows
// as UTF-8 from the system's wide-character command line, so that no
// character outside the ANSI code page is lost.
std::vector<std::string> program_arguments(int argc, char** argv);

// True when standard error is a terminal (a console window on Windows).
bool standard_error_is_terminal();

// The value of an environment variable (UTF-8 on Windows); none when it is
// not set.
std::optional<std::string> environment_variable(const char* name);

// The path of the running program's executable file; empty when the system
// cannot tell.
std::string executable_path();

#ifdef _WIN32
// UTF-8 (or, when not valid UTF-8, ANSI code page) text to UTF-16 and back.
std::wstring widen(std::string_view text);
std::string narrow(std::wstring_view text);
// The system's message for an error code from GetLastError.
std::string system_message(unsigned long code);
#endif

}  // namespace common
