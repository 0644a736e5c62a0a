#include "prep/conversion.h"

#include <cmath>

#include "common/data_file.h"
#include "common/list_form.h"
#include "common/profile_file.h"
#include "common/run_end.h"
#include "prep/database_record.h"
#include "prep/profile_writer.h"

namespace prep {
namespace {

using common::ListLine;

// The next record after a profile's first: "!"-led lines and lines without a
// profile code are passed over. False at the end of the input.
bool next_record(common::LineReader& input, std::string& line, DatabaseRecord& record,
                 common::Progress& progress) {
  for (;;) {
    if (!input.next(line, common::kPreprocessorLineWidth)) return false;
    progress.step(input);
    if (!line.empty() && line[0] == '!') continue;
    record = read_database_record(line);
    if (record.code.length() != 0) return true;
  }
}

}  // namespace

Converter::Converter(const CompoundAssignmentTable& compounds, const SaroadTable* saroad,
                     common::Console& console)
    : compounds_(compounds),
      saroad_(saroad),
      console_(console),
      progress_(console, "Tindrel"),
      slots_(static_cast<std::size_t>(compounds.compound_count())) {
  order_.reserve(kMaxCmp);
}

void Converter::start_profile() {
  ++generation_;
  if (generation_ == 0) {
    // The stamps wrapped around: forget every slot once.
    for (Slot& s : slots_) s.generation = 0;
    generation_ = 1;
  }
  order_.clear();
  total_ = 0.0f;
}

void Converter::illegal_mass(const Name16& species_id) {
  writer_->settle();
  console_.out(ListLine()
                   .text("Illegal mass for species ")
                   .text(species_id.trimmed())
                   .text(" in profile ")
                   .text(code_.trimmed()));
  throw common::RunEnd{common::ExitStatus::kFailure};
}

void Converter::add_record(const Name16& species_id, float mass) {
  if (!std::isfinite(mass)) illegal_mass(species_id);
  total_ = total_ + mass;
  if (!std::isfinite(total_)) illegal_mass(species_id);

  const Name16* uid = &species_id;
  const UidRange* range = nullptr;
  if (saroad_ != nullptr) {
    const SaroadTable::Match match = saroad_->find_run(species_id);
    uid = match.uid;
    range = match.run;
    if (uid == nullptr) {
      writer_->settle();
      console_.out(ListLine().text("No assignment for SAROAD ").text(species_id.view()));
      throw common::RunEnd{common::ExitStatus::kFailure};
    }
  } else {
    range = compounds_.find(*uid);
  }
  if (range == nullptr) {
    writer_->settle();
    console_.out(ListLine().text("No compound assignment for UID ").text(uid->view()));
    throw common::RunEnd{common::ExitStatus::kFailure};
  }
  for (int i = range->first; i <= range->last; ++i) {
    const float part = compounds_.fraction(i) * mass;
    const int id = compounds_.compound_id(i);
    Slot& slot = slots_[static_cast<std::size_t>(id)];
    if (!std::isfinite(part)) illegal_mass(species_id);
    if (slot.generation == generation_) {
      slot.mass = slot.mass + part;
      if (!std::isfinite(slot.mass)) illegal_mass(species_id);
    } else {
      if (order_.size() == static_cast<std::size_t>(kMaxCmp)) {
        writer_->settle();
        console_.out(ListLine().text("TOO MANY COMPOUNDS."));
        console_.out(ListLine().text("INCREASE MAXCMP IN TALLISOR"));
        throw common::RunEnd{common::ExitStatus::kFailure};
      }
      slot.generation = generation_;
      slot.mass = part;
      order_.push_back(id);
    }
  }
}

void Converter::end_profile() {
  if (total_ == 0.0f) return;
  writer_->begin(code_);
  for (const int id : order_) {
    const float mass = slots_[static_cast<std::size_t>(id)].mass;
    if (mass != 0.0f) writer_->add(id, mass);
  }
  writer_->end();
  ++written_;
  progress_.profile_done();
}

std::int32_t Converter::convert(common::LineReader& input, common::RecordWriter& output,
                                std::string_view input_file, std::string_view sar_type) {
  output.write(common::header_line(input_file, sar_type));
  ProfileWriter writer(compounds_, output);
  writer_ = &writer;
  try {
    convert_records(input);
    writer.finish();
  } catch (...) {
    // What one thread writing every profile in turn would have written
    // before this end is written first, and a write failure on the way is
    // the end the run reports.
    writer_ = nullptr;
    writer.settle();
    throw;
  }
  writer_ = nullptr;
  return written_;
}

void Converter::convert_records(common::LineReader& input) {
  std::string line;
  DatabaseRecord record;
  // Before the first profile, a line whose profile code is empty or begins
  // with a blank is passed over.
  do {
    if (!input.next(line, common::kPreprocessorLineWidth)) return;
    record = read_database_record(line);
  } while (record.code.blank());

  for (;;) {
    start_profile();
    code_ = record.code;
    do {
      // A record without a usable mass or species ID is passed over
      // silently; its code still ends or continues the profile.
      if (record.mass.error == 0 && !record.species_id.blank()) {
        common::locate_run_end([&] { add_record(record.species_id, record.mass.value); },
                               [&] { return input.location(line); });
      }
      if (!next_record(input, line, record, progress_)) {
        end_profile();
        return;
      }
    } while (record.code == code_);
    // A different code completes the profile in progress.
    end_profile();
  }
}

}  // namespace prep
