// Conversion of a database file into a compound profile file.
//
// Records are lines of up to three free-form fields over their first 80
// columns: profile code, species ID, mass. Consecutive records with the same
// profile code form one profile; each record's mass is spread over the
// compounds of its species (through the SAROAD table, unless the species IDs
// are UIDs already, and the compound assignment table) and summed per
// compound in order of first appearance. Profiles and compounds whose mass is
// exactly zero are left out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/line_io.h"
#include "common/progress.h"
#include "prep/profile_writer.h"
#include "prep/tables.h"

namespace prep {

// Different compounds one profile may hold.
inline constexpr int kMaxCmp = common::capacity::kMaxCmp;

class Converter {
 public:
  // `saroad` is null in direct mode (species IDs are UIDs).
  Converter(const CompoundAssignmentTable& compounds, const SaroadTable* saroad,
            common::Console& console);

  // Writes the whole compound profile file (header line first) and returns
  // the number of profiles written. A species ID or UID without assignment,
  // or too many compounds in one profile, writes its messages and throws
  // common::RunEnd (status 2); the output keeps the profiles completed before.
  std::int32_t convert(common::LineReader& input, common::RecordWriter& output,
                       std::string_view input_file, std::string_view sar_type);

 private:
  void convert_records(common::LineReader& input);
  void start_profile();
  void add_record(const Name16& species_id, float mass);
  // A mass that is not a finite number, or one that makes the profile's
  // sums overflow, would reach the output file as an infinity or NaN.
  // Before a message that ends the run, the profiles completed before are
  // written (settle): a failed write among them is the end reported instead.
  [[noreturn]] void illegal_mass(const Name16& species_id);
  // Hands a completed profile with mass to writer_.
  void end_profile();

  const CompoundAssignmentTable& compounds_;
  const SaroadTable* saroad_;
  common::Console& console_;
  common::Progress progress_;
  ProfileWriter* writer_ = nullptr;  // during convert

  // The accumulator. Each compound id has a slot that belongs to the current
  // profile only when its stamp equals the profile's generation, so starting
  // a profile clears nothing; `order_` lists the profile's compounds in order
  // of first appearance.
  struct Slot {
    std::uint32_t generation = 0;
    float mass = 0.0f;
  };
  std::vector<Slot> slots_;
  std::vector<int> order_;
  std::uint32_t generation_ = 0;
  float total_ = 0.0f;
  Name16 code_;  // code of the profile in progress
  std::int32_t written_ = 0;
};

}  // namespace prep
