/*
 * Passes blocks from the caller to one writing thread through the single slot block_. The flag
 * full_, changed only under mutex_, says whose turn it is, and changed_ wakes whichever side waits
 * for it to flip.
 */
#include "common/background_writer.h"

#include <cerrno>
#include <string_view>
#include <utility>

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
    // The write runs unlocked; full_ stays true meanwhile, which keeps hand_over from swapping
    // block_.
    lock.unlock();
    int error = 0;
    const std::string_view bytes = block_.view();
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
      error = errno != 0 ? errno : EIO;
    block_.clear();
    lock.lock();
    error_ = error;
    full_ = false;
    changed_.notify_all();
  }
}

int BackgroundWriter::hand_over(OutputBlock& block) {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !full_; });
    // Refusing here keeps the error: another block written would overwrite error_, perhaps with 0.
    if (error_ != 0) return error_;
    std::swap(block_, block);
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
