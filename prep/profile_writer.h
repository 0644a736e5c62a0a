// The compound lines of Tindrel's finished profiles, written in profile order.
// Profiles are gathered into batches of a few thousand lines; once a run
// fills its first batch, a second thread builds and writes the lines of each
// batch while the next records are read and summed. Short runs keep to one
// thread.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "common/line_io.h"
#include "prep/tables.h"

namespace prep {

class ProfileWriter {
 public:
  ProfileWriter(const CompoundAssignmentTable& compounds, common::RecordWriter& output);
  // Lets the second thread write what it holds, then ends it (failures are
  // dropped: call finish to see them).
  ~ProfileWriter();
  ProfileWriter(const ProfileWriter&) = delete;
  ProfileWriter& operator=(const ProfileWriter&) = delete;

  // One finished profile: begin with its code, one add per compound line,
  // then end. A failure the second thread met while writing earlier
  // profiles is thrown by end.
  void begin(const Name16& code);
  void add(int compound_id, float mass) { filling_.lines.push_back({compound_id, mass}); }
  void end();

  // Writes every profile ended so far, as one thread writing them all in
  // turn would have by now; throws the failure met on the way, once. After a
  // failure nothing more is written.
  void settle();
  // settle, then ends the second thread.
  void finish();

 private:
  struct Line {
    int compound_id;
    float mass;
  };
  // Profiles in order: codes_[p] owns lines [ends_[p-1], ends_[p]).
  struct Batch {
    std::vector<Name16> codes;
    std::vector<std::size_t> ends;
    std::vector<Line> lines;
    bool empty() const { return codes.empty(); }
    void clear();
  };

  void write_batch(Batch& batch);
  // Writes filling_ on this thread (the second one, if any, holding nothing).
  void write_here();
  void hand_over();
  void start_thread();
  void write_handed_over();
  void throw_failure(std::unique_lock<std::mutex>& lock);

  const CompoundAssignmentTable& compounds_;
  common::RecordWriter& output_;
  Batch filling_;              // profiles ended and not yet handed over
  bool thread_tried_ = false;  // the second thread is started once, at most

  // Batches handed over, a ring of kBatches: [head_, head_ + count_).
  static constexpr std::size_t kBatches = 4;
  std::array<Batch, kBatches> batches_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  bool writing_ = false;  // the thread is writing batches_[head_]
  bool stop_ = false;
  // A write failed (on either thread): nothing more is written. Set by this
  // thread only while the second one holds nothing.
  bool failed_ = false;
  std::exception_ptr failure_;  // that failure, until it has been thrown
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
};

}  // namespace prep
