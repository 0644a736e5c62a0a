// An exclusive advisory lock on the folder, which every run of the assigner
// takes the same way. The folder is locked rather than the file, since the
// file itself is deleted and created anew under the lock.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "assign/hand_over_lock.h"
#include "common/system/failure.h"

namespace assign {
namespace {

// The descriptor travels in the handle.
void* to_handle(int fd) {
  return reinterpret_cast<void*>(static_cast<std::intptr_t>(fd) + 1);
}
int to_fd(void* handle) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(handle) - 1);
}

}  // namespace

std::unique_ptr<HandOverLock> HandOverLock::acquire(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : file.substr(0, slash + 1);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw common::Failure::io("cannot lock", folder, std::strerror(errno));
  int locked = 0;
  do {
    locked = ::flock(fd, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const int error = errno;
    ::close(fd);
    throw common::Failure::io("cannot lock", folder, std::strerror(error));
  }
  return std::unique_ptr<HandOverLock>(new HandOverLock(to_handle(fd)));
}

HandOverLock::~HandOverLock() {
  ::close(to_fd(handle_));
}

}  // namespace assign
