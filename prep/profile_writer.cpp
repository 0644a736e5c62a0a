#include "prep/profile_writer.h"

#include <cstring>
#include <utility>

#include "common/number_format.h"
#include "common/profile_file.h"

namespace prep {
namespace {

// Output lines gathered before a batch is handed over: enough that the
// hand-overs cost little beside the lines, few enough that the batches in
// flight stay small. Each profile counts its separator and code lines too,
// so that profiles without compound lines cannot pile up.
constexpr std::size_t kBatchLines = 4096;

static_assert(common::kMaxCompoundNameField + common::max_exponent_length(10, 4) <=
              common::RecordWriter::kRecordRoom);

}  // namespace

ProfileWriter::ProfileWriter(const CompoundAssignmentTable& compounds, common::RecordWriter& output)
    : compounds_(compounds),
      output_(output),
      handed_over_([this](Batch& batch) { write_batch(batch); }) {}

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
      // Built straight in the output's block: the name field and the mass
      // written in place.
      char* const text = output_.room();
      const std::string_view name = compounds_.name_field(l.compound_id);
      std::memcpy(text, name.data(), name.size());
      output_.end_record(common::put_exponent(text + name.size(), l.mass, 10, 4));
    }
  }
  batch.clear();
}

void ProfileWriter::write_here() {
  if (failed_here_ || handed_over_.failed()) {
    filling_.clear();
    return;
  }
  try {
    write_batch(filling_);
  } catch (...) {
    failed_here_ = true;
    filling_.clear();
    throw;
  }
}

void ProfileWriter::hand_over() {
  if (!thread_tried_) {
    thread_tried_ = true;
    handed_over_.start();
  }
  if (!handed_over_.started()) {
    write_here();
    return;
  }
  handed_over_.hand_over([&](Batch& free) { std::swap(filling_, free); });
  // After a failure nothing was handed over.
  filling_.clear();
}

void ProfileWriter::settle() {
  handed_over_.settle();
  // The second thread, if any, holds nothing now: the rest is written here.
  write_here();
}

void ProfileWriter::finish() {
  settle();
  handed_over_.finish();
}

}  // namespace prep
