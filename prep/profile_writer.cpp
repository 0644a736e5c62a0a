#include "prep/profile_writer.h"

#include <cstring>
#include <system_error>

#include "common/number_format.h"
#include "common/platform.h"
#include "common/profile_file.h"

namespace prep {
namespace {

// Output lines gathered before a batch is handed over: enough that the
// hand-overs cost little beside the lines, few enough that the batches in
// flight stay small. Each profile counts its separator and code lines too,
// so that profiles without compound lines cannot pile up.
constexpr std::size_t kBatchLines = 4096;

}  // namespace

ProfileWriter::ProfileWriter(const CompoundAssignmentTable& compounds, common::RecordWriter& output)
    : compounds_(compounds), output_(output) {}

ProfileWriter::~ProfileWriter() {
  if (!thread_.joinable()) return;
  {
    std::unique_lock lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void ProfileWriter::Batch::clear() {
  codes.clear();
  ends.clear();
  lines.clear();
}

void ProfileWriter::begin(const Name16& code) {
  filling_.codes.push_back(code);
}

void ProfileWriter::end() {
  filling_.ends.push_back(filling_.lines.size());
  if (filling_.lines.size() + 2 * filling_.codes.size() >= kBatchLines) hand_over();
}

void ProfileWriter::write_batch(Batch& batch) {
  std::size_t line = 0;
  for (std::size_t p = 0; p < batch.codes.size(); ++p) {
    output_.write(common::separator_line());
    output_.write(common::profile_line(batch.codes[p].view()));
    for (; line < batch.ends[p]; ++line) {
      const Line& l = batch.lines[line];
      // Built straight in the output's buffer: room for the line made once,
      // the name field and the mass written in place.
      std::string& out = output_.start_record();
      const std::string_view name = compounds_.name_field(l.compound_id);
      const std::size_t at = out.size();
      out.resize(at + name.size() + common::max_exponent_length(10, 4));
      char* const text = out.data() + at;
      std::memcpy(text, name.data(), name.size());
      char* const end = common::put_exponent(text + name.size(), l.mass, 10, 4);
      out.resize(static_cast<std::size_t>(end - out.data()));
      output_.end_record();
    }
  }
  batch.clear();
}

void ProfileWriter::start_thread() {
  thread_tried_ = true;
  try {
    thread_ = common::start_signal_free_thread([this] { write_handed_over(); });
  } catch (const std::system_error&) {
    // No second thread to be had: the profiles are written here.
  }
}

void ProfileWriter::write_here() {
  if (failed_) {
    filling_.clear();
    return;
  }
  try {
    write_batch(filling_);
  } catch (...) {
    failed_ = true;
    filling_.clear();
    throw;
  }
}

void ProfileWriter::hand_over() {
  if (!thread_tried_) start_thread();
  if (!thread_.joinable()) {
    write_here();
    return;
  }
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return count_ < kBatches || failed_; });
    throw_failure(lock);
    if (failed_) {
      filling_.clear();
      return;
    }
    // The free batch comes back empty, with the room it had.
    std::swap(filling_, batches_[(head_ + count_) % kBatches]);
    ++count_;
  }
  changed_.notify_all();
}

void ProfileWriter::write_handed_over() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return count_ > 0 || stop_; });
    if (count_ == 0) return;
    writing_ = true;
    Batch& batch = batches_[head_];
    lock.unlock();
    std::exception_ptr failure;
    try {
      write_batch(batch);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    writing_ = false;
    if (failure) {
      // Nothing more is written after a failure.
      failure_ = failure;
      failed_ = true;
      for (Batch& b : batches_) b.clear();
      count_ = 0;
    } else {
      head_ = (head_ + 1) % kBatches;
      --count_;
    }
    changed_.notify_all();
  }
}

void ProfileWriter::throw_failure(std::unique_lock<std::mutex>& lock) {
  if (!failure_) return;
  const std::exception_ptr failure = failure_;
  failure_ = nullptr;
  lock.unlock();
  std::rethrow_exception(failure);
}

void ProfileWriter::settle() {
  if (thread_.joinable()) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return count_ == 0 && !writing_; });
    throw_failure(lock);
  }
  // The second thread, if any, holds nothing now: the rest is written here.
  write_here();
}

void ProfileWriter::finish() {
  settle();
  if (!thread_.joinable()) return;
  {
    std::unique_lock lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

}  // namespace prep
