/*
 * Captures what a faulty record's messages need while the sums still hold its profile, so that
 * they can be printed later, on another thread. record_failure fills the value and report chooses
 * the messages by fault.
 */
#include "prep/record_failure.h"

#include <string>

#include "common/list_form.h"

namespace prep {

using common::ListLine;

void RecordFailure::report(common::Console& console) const {
  switch (fault) {
    case RecordFault::kIllegalMass:
      console.out(ListLine()
                      .text("Illegal mass for species ")
                      .text(species_id.trimmed())
                      .text(" in profile ")
                      .text(code.trimmed()));
      break;
    case RecordFault::kNoSaroad:
      console.out(ListLine().text("No assignment for SAROAD ").text(species_id.view()));
      break;
    case RecordFault::kNoUid:
      console.out(ListLine().text("No compound assignment for UID ").text(uid.view()));
      break;
    case RecordFault::kTooManyCompounds:
      console.out(ListLine().text("TOO MANY COMPOUNDS."));
      console.out(ListLine().text("INCREASE MAXCMP IN TALLISOR"));
      break;
    // Prints nothing, as there is no fault to describe.
    case RecordFault::kNone:
      break;
  }
}

RecordFailure record_failure(RecordFault fault, const Name16& species_id, const ProfileSums& sums,
                             const std::string& file, std::size_t line_number,
                             std::string_view line) {
  RecordFailure failure;
  failure.fault = fault;
  failure.species_id = species_id;
  // Repeats the SAROAD lookup, since add returns only the fault; for other faults uid keeps its
  // default.
  if (fault == RecordFault::kNoUid) failure.uid = sums.uid_of(species_id);
  failure.code = sums.code();
  // The line is copied because it is a view into text that is cleared when the piece is refilled.
  failure.where = {file, line_number, std::string(line), false};
  return failure;
}

}  // namespace prep
