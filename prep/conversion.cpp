#include "prep/conversion.h"

#include "common/list_form.h"
#include "common/profile_file.h"
#include "common/run_end.h"

namespace prep {
namespace {

using common::ListLine;

constexpr int kScanColumns = 80;
constexpr int kFields = 3;

}  // namespace

Converter::Converter(const CompoundTable& compounds, const SaroadTable* saroad,
                     common::Stsubs& parser, common::Console& console)
    : compounds_(compounds),
      saroad_(saroad),
      parser_(parser),
      console_(console),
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

void Converter::add_record(const Name16& species_id, float mass) {
  total_ = total_ + mass;

  const Name16* uid = &species_id;
  if (saroad_ != nullptr) {
    uid = saroad_->find(species_id);
    if (uid == nullptr) {
      console_.out(ListLine().text("No assignment for SAROAD ").text(species_id.view()));
      throw common::RunEnd{2};
    }
  }
  const UidRange* range = compounds_.find(*uid);
  if (range == nullptr) {
    console_.out(ListLine().text("No compound assignment for UID ").text(uid->view()));
    throw common::RunEnd{2};
  }
  for (int i = range->first; i <= range->last; ++i) {
    const float part = compounds_.fraction(i) * mass;
    const int id = compounds_.compound_id(i);
    Slot& slot = slots_[static_cast<std::size_t>(id)];
    if (slot.generation == generation_) {
      slot.mass = slot.mass + part;
    } else {
      if (order_.size() == static_cast<std::size_t>(kMaxCmp)) {
        console_.out(ListLine().text("TOO MANY COMPOUNDS."));
        console_.out(ListLine().text("INCREASE MAXCMP IN TALLISOR"));
        throw common::RunEnd{2};
      }
      slot.generation = generation_;
      slot.mass = part;
      order_.push_back(id);
    }
  }
}

void Converter::write_profile(common::RecordWriter& output) {
  if (total_ == 0.0f) return;
  output.write(common::separator_line());
  output.write(common::profile_line(code_.view()));
  for (const int id : order_) {
    const float mass = slots_[static_cast<std::size_t>(id)].mass;
    if (mass == 0.0f) continue;
    output.write(common::compound_line(compounds_.compound_name(id), mass));
  }
  ++written_;
}

std::int32_t Converter::convert(common::LineReader& input, common::RecordWriter& output,
                                std::string_view input_file, std::string_view sar_type) {
  output.write(common::header_line(input_file, sar_type));

  std::string line;
  Name16 code;
  // Before the first profile, a line whose profile code is empty or begins
  // with a blank is passed over.
  for (;;) {
    if (!input.next(line, kLineWidth)) return written_;
    parser_.parse0(kFields, line, kScanColumns);
    parser_.parse1(1, code.data(), 16, line);
    if (!code.blank()) break;
  }

  bool in_profile = false;
  for (;;) {
    if (!in_profile) {
      start_profile();
      code_ = code;
      in_profile = true;
    }
    // The data of the current line. A record without a usable mass or
    // species ID is passed over silently; its code still ends or continues
    // the profile.
    Name16 species_id;
    parser_.parse1(2, species_id.data(), 16, line);
    float mass = 0.0f;
    const int mass_error = parser_.parser(3, mass, line);
    if (mass_error == 0 && !species_id.blank()) add_record(species_id, mass);

    // The next record: "!"-led lines and lines without a profile code are
    // passed over; a different code completes the profile in progress.
    for (;;) {
      if (!input.next(line, kLineWidth)) {
        write_profile(output);
        return written_;
      }
      if (!line.empty() && line[0] == '!') continue;
      parser_.parse0(kFields, line, kScanColumns);
      parser_.parse1(1, code.data(), 16, line);
      if (code.length() != 0) break;
    }
    if (!(code == code_)) {
      write_profile(output);
      in_profile = false;
    }
  }
}

}  // namespace prep
