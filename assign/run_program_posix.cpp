// Starting a program on POSIX systems (posix_spawn) and waiting for it.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include "assign/run_program.h"
#include "common/system/platform.h"

extern char** environ;

namespace assign {
namespace {

// The signals that interrupt or terminate a run from outside. While the
// started program runs they are held back and passed on to it, so that it
// never outlives the program that started it.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

sigset_t stop_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : kStopSignals) sigaddset(&set, s);
  return set;
}

// Passes `signal` on to the started program, waits for it to end, then lets
// the signal end this program as it would have without one started.
[[noreturn]] void stop_with(pid_t pid, int signal, const sigset_t& old_mask) {
  ::kill(pid, signal);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  common::remove_unfinished_files();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(signal, &dfl, nullptr);
  sigset_t unblock = old_mask;
  sigdelset(&unblock, signal);
  ::raise(signal);
  ::sigprocmask(SIG_SETMASK, &unblock, nullptr);
  ::_exit(128 + signal);  // only if the signal was ignored on entry
}

}  // namespace

ProgramResult run_program(const std::string& program, const std::vector<std::string>& arguments) {
  // A word the system would cut at a NUL byte is not passed on in part.
  for (const std::string& word : arguments) {
    if (common::unnameable_byte(word) == std::string::npos) continue;
    ProgramResult refused;
    refused.error = std::strerror(EINVAL);
    return refused;
  }
  std::vector<std::string> words;
  words.reserve(arguments.size() + 1);
  words.push_back(program);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  // Hold back the stop signals (and learn which were ignored on entry: a
  // program started in the background keeps ignoring them).
  const sigset_t stops = stop_signals();
  sigset_t old_mask;
  ::sigprocmask(SIG_BLOCK, &stops, &old_mask);
  // The end of the program is waited for as a signal too.
  sigset_t waited = stops;
  sigaddset(&waited, SIGCHLD);
  ::sigprocmask(SIG_BLOCK, &waited, nullptr);
  sigset_t child_defaults;
  sigemptyset(&child_defaults);
  sigset_t ignored;
  sigemptyset(&ignored);
  for (const int s : kStopSignals) {
    struct sigaction current {};
    ::sigaction(s, nullptr, &current);
    if (current.sa_handler == SIG_IGN) {
      sigaddset(&ignored, s);
    } else {
      sigaddset(&child_defaults, s);
    }
  }
  // The program starts with the signal mask this one had, and with the
  // default action for the stop signals that were not ignored.
  posix_spawnattr_t attr;
  ::posix_spawnattr_init(&attr);
  ::posix_spawnattr_setsigmask(&attr, &old_mask);
  ::posix_spawnattr_setsigdefault(&attr, &child_defaults);
  ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  ProgramResult result;
  pid_t pid = 0;
  // A path is started as it is; a bare name is looked up on PATH.
  const int rc = program.find('/') != std::string::npos
                     ? ::posix_spawn(&pid, program.c_str(), nullptr, &attr, argv.data(), environ)
                     : ::posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
  ::posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    ::sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    result.error = std::strerror(rc);
    return result;
  }
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      result.error = std::strerror(errno);
      ::sigprocmask(SIG_SETMASK, &old_mask, nullptr);
      return result;
    }
    // Wait for the program's end or a stop signal; look again after a while
    // in any case, since an ignored SIGCHLD is never delivered.
    const timespec tick{0, 100 * 1000 * 1000};
    const int signal = ::sigtimedwait(&waited, nullptr, &tick);
    if (signal > 0 && signal != SIGCHLD && !sigismember(&ignored, signal))
      stop_with(pid, signal, old_mask);
  }
  ::sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  result.started = true;
  if (WIFSIGNALED(status)) {
    result.signalled = true;
    result.signal = WTERMSIG(status);
  } else if (WIFEXITED(status)) {
    result.exit_status = WEXITSTATUS(status);
  }
  return result;
}

std::string locate_program(const std::string& name, const std::string& argv0) {
  std::string self;
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) {
    self.assign(buf, static_cast<std::size_t>(n));
  } else {
    self = argv0;
  }
  const std::size_t slash = self.rfind('/');
  if (slash != std::string::npos) {
    const std::string candidate = self.substr(0, slash + 1) + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return name;
}

}  // namespace assign
