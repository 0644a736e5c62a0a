#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "assign/run_program.h"

extern char** environ;

namespace assign {

ProgramResult run_program(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words;
  words.reserve(arguments.size() + 1);
  words.push_back(program);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  ProgramResult result;
  pid_t pid = 0;
  // A path is started as it is; a bare name is looked up on PATH.
  const int rc =
      program.find('/') != std::string::npos
          ? ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ)
          : ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    result.error = std::strerror(rc);
    return result;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      result.error = std::strerror(errno);
      return result;
    }
  }
  result.started = true;
  if (WIFSIGNALED(status)) {
    result.signalled = true;
    result.signal = WTERMSIG(status);
  } else if (WIFEXITED(status)) {
    result.exit_status = WEXITSTATUS(status);
    // posix_spawnp reports a program it could not execute as exit status 127.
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
