// The sums of one profile in progress: each record's mass spread over the
// compounds of its species (through the SAROAD table, unless the species IDs
// are UIDs already, and the compound assignment table) and summed per
// compound in order of first appearance, one single-precision addition per
// record in record order. Each thread that sums profiles has one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "common/formats/capacities.h"
#include "common/formats/profile_file.h"
#include "common/numbers/number_format.h"
#include "common/text/output_block.h"
#include "prep/tables.h"

namespace prep {

// Different compounds one profile may hold.
inline constexpr int kMaxCmp = common::capacity::kMaxCmp;

// What makes a record end the run.
enum class RecordFault {
  kNone,
  kIllegalMass,       // not a finite number, or the profile's sums overflow
  kNoSaroad,          // the species ID is not in the SAROAD table
  kNoUid,             // its UID has no compound assignment
  kTooManyCompounds,  // the profile would hold more than kMaxCmp compounds
};

// Aligned to a cache line of its own: the sums of different threads share
// none (each record writes the total).
class alignas(64) ProfileSums {
 public:
  // `saroad` is null in direct mode (species IDs are UIDs).
  ProfileSums(const CompoundAssignmentTable& compounds, const SaroadTable* saroad);

  // Starts the profile of `code`; nothing is cleared (see slots_).
  void start(const Name16& code);
  const Name16& code() const { return code_; }

  // Adds one record's mass. After a fault the sums are of no further use:
  // the run ends there.
  RecordFault add(const Name16& species_id, float mass);

  // The UID a species ID stands for (itself in direct mode), for the message
  // of kNoUid.
  Name16 uid_of(const Name16& species_id) const;

  // Writes the profile, unless its total is zero: the separator line, the
  // code line and one line per compound with nonzero mass, in order of first
  // appearance. `out` is a common::RecordWriter or common::RecordBuffer.
  // Returns whether it was written.
  template <class Out>
  bool write(Out& out) const;

 private:
  const CompoundAssignmentTable& compounds_;
  const SaroadTable* saroad_;
  // Each compound id has a slot that belongs to the current profile only
  // when its stamp equals the profile's generation, so starting a profile
  // clears nothing; `order_` lists the profile's compounds in order of first
  // appearance.
  struct Slot {
    std::uint32_t generation = 0;
    float mass = 0.0f;
  };
  std::vector<Slot> slots_;
  std::vector<int> order_;
  std::uint32_t generation_ = 0;
  float total_ = 0.0f;
  Name16 code_;
};

static_assert(common::kMaxCompoundNameField + common::max_exponent_length(10, 4) <=
              common::kRecordRoom);

template <class Out>
bool ProfileSums::write(Out& out) const {
  if (total_ == 0.0f) return false;
  out.write(common::separator_line());
  out.write(common::profile_line(code_.view()));
  for (const int id : order_) {
    const float mass = slots_[static_cast<std::size_t>(id)].mass;
    if (mass == 0.0f) continue;
    // Built in place: the name field, then the mass.
    char* const text = out.room();
    const std::string_view name = compounds_.name_field(id);
    std::memcpy(text, name.data(), name.size());
    out.end_record(common::put_exponent(text + name.size(), mass, 10, 4));
  }
  return true;
}

}  // namespace prep
