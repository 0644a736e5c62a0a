/*
 * Carries out the platform operations with POSIX calls, and with Linux or glibc ones where the
 * build has them. Names holding a NUL are turned away by refused() before a file is opened, tested
 * or renamed. Writers note and forget names in g_unfinished; on_stop_signal, installed by
 * prepare_process, unlinks those still there. StopSignalsHeld and start_signal_free_thread change
 * the calling thread's signal mask. prepare_process must run before other files are opened, or one
 * could land on descriptors 0 to 2.
 */
#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "common/system/platform.h"

namespace common {

bool seek_file(std::FILE* file, std::uint64_t offset) {
  return ::fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

std::size_t unnameable_byte(std::string_view name) {
  return name.find('\0');
}

namespace {

// A name the system would take in part only.
bool refused(const std::string& path) {
  if (unnameable_byte(path) == std::string_view::npos) return false;
  // Set here because no system call has run to set it, and open_file and create_new_file promise a
  // reason along with null.
  errno = EINVAL;
  return true;
}

}  // namespace

std::FILE* open_file(const std::string& path, const char* mode) {
  if (refused(path)) return nullptr;
  // "e": close-on-exec.
  return std::fopen(path.c_str(), (std::string(mode) + "e").c_str());
}

int remove_file(const std::string& path) {
  if (refused(path)) return EINVAL;
  return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int replace_file(const std::string& from, const std::string& to) {
  if (refused(from) || refused(to)) return EINVAL;
  if (const int fault = io_fault(IoStep::kRename, to); fault != 0) return fault;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string reason_for_code(int code) {
  return std::strerror(code);
}

bool is_directory(const std::string& path) {
  if (refused(path)) return false;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::FILE* create_new_file(const std::string& path) {
  if (refused(path)) return nullptr;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "wb");
  if (f == nullptr) {
    // close and unlink may change errno, so the reason fdopen failed is kept across them. The
    // unlink takes away the empty file created just above.
    const int error = errno;
    ::close(fd);
    ::unlink(path.c_str());
    errno = error;
  }
  return f;
}

bool is_replaceable_file(const std::string& path) {
  if (refused(path)) return false;
  struct stat st {};
  // lstat looks at a link itself, where stat would report its target and let the link pass as a
  // plain file. Of the failures, only ENOENT means the name is free.
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode) && st.st_nlink == 1 && ::access(path.c_str(), W_OK) == 0;
}

unsigned long process_number() {
  return static_cast<unsigned long>(::getpid());
}

namespace {

// The unfinished files, each a copy of its name made when it was noted; a
// signal handler reads them, so they are plain characters in atomic slots.
std::array<std::atomic<char*>, 8> g_unfinished{};

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void on_stop_signal(int signal) {
  remove_unfinished_files();
  // The signal is held while its handler runs: once the handler returns,
  // the default action ends the process, as if there had been no handler.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(signal, &dfl, nullptr);
  ::raise(signal);
}

}  // namespace

int note_unfinished_file(const std::string& path) {
  char* copy = new char[path.size() + 1];
  std::memcpy(copy, path.c_str(), path.size() + 1);
  for (std::size_t i = 0; i < g_unfinished.size(); ++i) {
    char* empty = nullptr;
    // Claims the slot only if it is still null, so two threads cannot take the same one. The token
    // is the slot's index, 0 to 7.
    if (g_unfinished[i].compare_exchange_strong(empty, copy)) return static_cast<int>(i);
  }
  delete[] copy;  // not removed at a signal; still renamed or removed by its writer
  return -1;
}

void forget_unfinished_file(int token) {
  if (token < 0) return;
  // The slot is emptied before the name is freed, so a handler that starts after the exchange
  // finds null there.
  delete[] g_unfinished[static_cast<std::size_t>(token)].exchange(nullptr);
}

void remove_unfinished_files() noexcept {
  for (std::atomic<char*>& slot : g_unfinished)
    if (const char* name = slot.load()) ::unlink(name);
}

static_assert(sizeof(sigset_t) <= 128);

StopSignalsHeld::StopSignalsHeld() {
  sigset_t stops;
  sigemptyset(&stops);
  for (const int s : kStopSignals) sigaddset(&stops, s);
  held_ = ::pthread_sigmask(SIG_BLOCK, &stops, reinterpret_cast<sigset_t*>(saved_)) == 0;
}

StopSignalsHeld::~StopSignalsHeld() {
  // Puts back the whole earlier mask instead of unblocking the four signals: when two of these are
  // nested, the end of the inner one leaves them blocked.
  if (held_) ::pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(saved_), nullptr);
}

std::optional<FileIdentity> identify_file(const std::string& path) {
  if (refused(path)) return std::nullopt;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool is_regular_file(const std::string& path) {
  if (refused(path)) return false;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void prepare_process() {
  // Goes upward so that lower descriptors are filled already: with 0 and 2 closed, 0 is opened
  // first, then open gives 2.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) continue;
    // open() returns the lowest free descriptor, which is this one.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  for (const int s : kStopSignals) {
    struct sigaction current {};
    ::sigaction(s, nullptr, &current);
    if (current.sa_handler == SIG_IGN) continue;  // a run in the background keeps ignoring it
    struct sigaction stop {};
    stop.sa_handler = on_stop_signal;
    sigemptyset(&stop.sa_mask);
    // With all four blocked in the handler, a SIGTERM arriving during a SIGINT waits instead of
    // interrupting the removal.
    for (const int other : kStopSignals) sigaddset(&stop.sa_mask, other);
    ::sigaction(s, &stop, nullptr);
  }
}

int available_cores() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  // A run confined to cores 0 and 2 gets 2 here; when the mask cannot be read, the hardware count
  // below is used.
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(cores);
}

void keep_freed_memory() {
#if defined(__GLIBC__)
  // Blocks come from the heap however large (up to the largest threshold
  // the library takes), and the heap's top is never cut back.
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
  ::mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
#endif
}

std::thread start_signal_free_thread(std::function<void()> work) {
  // A new thread starts with its creator's signal mask.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &before);
  // The signals are blocked before the thread exists, so it never has a moment to take one. A
  // failed start must restore the mask too, or the caller would stay deaf to stop signals.
  try {
    std::thread thread(std::move(work));
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return thread;
  } catch (...) {
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    throw;
  }
}

void populate_memory(const void* begin, std::size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
  if (bytes == 0) return;
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  // madvise wants a start on a page boundary. With pages of 4096, begin 0x1234 and 100 bytes give
  // from 0x1000, to 0x1298 and a length of 664.
  const auto from = reinterpret_cast<std::uintptr_t>(begin) & ~(page - 1);
  const auto to = reinterpret_cast<std::uintptr_t>(begin) + bytes;
  ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)begin;
  (void)bytes;
#endif
}

void populate_stretch(const void* data, std::size_t at, std::size_t capacity, std::size_t size,
                      std::size_t first) {
  const std::size_t end = populated_stretch_end(at, capacity, first);
  // With 8-byte elements, first 512 and capacity 10000, at 1024 asks for 8192 bytes; at 8192 the
  // end is cut from 16384 to 10000, so 14464 bytes; at 1536 no stretch begins.
  if (end > at) populate_memory(static_cast<const char*>(data) + at * size, (end - at) * size);
}

void binary_standard_streams() {}

bool standard_error_is_terminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

std::vector<std::string> program_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::optional<std::string> environment_variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string executable_path() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace common
