#include "common/background_writer.h"

#include <cerrno>

#include "common/platform.h"

namespace common {

BackgroundWriter::BackgroundWriter(std::FILE* file)
    : file_(file), thread_(start_signal_free_thread([this] { write_blocks(); })) {}

BackgroundWriter::~BackgroundWriter() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !full_; });
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void BackgroundWriter::write_blocks() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return full_ || stop_; });
    if (!full_) return;
    lock.unlock();
    int error = 0;
    if (std::fwrite(block_.data(), 1, block_.size(), file_) != block_.size())
      error = errno != 0 ? errno : EIO;
    block_.clear();
    lock.lock();
    error_ = error;
    full_ = false;
    changed_.notify_all();
  }
}

int BackgroundWriter::hand_over(std::string& block) {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !full_; });
    if (error_ != 0) return error_;
    block_.swap(block);
    full_ = true;
  }
  changed_.notify_all();
  return 0;
}

int BackgroundWriter::finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !full_; });
  return error_;
}

}  // namespace common
