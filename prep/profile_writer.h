// The compound lines of Tindrel's finished profiles, written in profile order.
// Profiles are gathered into batches of a few thousand lines; once a run
// fills its first batch, a second thread builds and writes the lines of each
// batch while the next records are read and summed. Short runs keep to one
// thread.
#pragma once

#include <cstddef>
#include <vector>

#include "common/hand_over_ring.h"
#include "common/line_io.h"
#include "prep/tables.h"

namespace prep {

class ProfileWriter {
 public:
  ProfileWriter(const CompoundAssignmentTable& compounds, common::RecordWriter& output);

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

  const CompoundAssignmentTable& compounds_;
  common::RecordWriter& output_;
  Batch filling_;              // profiles ended and not yet handed over
  bool thread_tried_ = false;  // the second thread is started once, at most
  bool failed_here_ = false;   // a write on this thread failed: nothing more is written
  // Batches handed over to the second thread; a free batch comes back empty,
  // with the room it had.
  common::HandOverRing<Batch, 4> handed_over_;
};

}  // namespace prep
