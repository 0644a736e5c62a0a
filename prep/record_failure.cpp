/*
 * Turns a fault met in one database record into a common::Failure: messages() picks the text by
 * fault, and record_failure() joins it to the record's place in the file, neither printing nor
 * throwing anything itself.
 */
#include "prep/record_failure.h"

#include <string>
#include <vector>

#include "common/numbers/list_form.h"

namespace prep {

using common::ListLine;

namespace {

std::vector<std::string> messages(RecordFault fault, const Name16& species_id,
                                  const ProfileSums& sums) {
  switch (fault) {
    case RecordFault::kIllegalMass:
      return {ListLine()
                  .text("Illegal mass for species ")
                  .text(species_id.trimmed())
                  .text(" in profile ")
                  .text(sums.code().trimmed())
                  .str()};
    case RecordFault::kNoSaroad:
      return {ListLine().text("No assignment for SAROAD ").text(species_id.view()).str()};
    // The message names the UID that `sums` gives for the species ID, not the ID as passed in.
    case RecordFault::kNoUid:
      return {ListLine()
                  .text("No compound assignment for UID ")
                  .text(sums.uid_of(species_id).view())
                  .str()};
    case RecordFault::kTooManyCompounds:
      return {ListLine().text("TOO MANY COMPOUNDS.").str(),
              ListLine().text("INCREASE MAXCMP IN TALLISOR").str()};
    // Leaves the switch for the empty list below, so a failure built from kNone has status
    // kFailure but no messages.
    case RecordFault::kNone:
      break;
  }
  return {};
}

}  // namespace

common::Failure record_failure(RecordFault fault, const Name16& species_id, const ProfileSums& sums,
                               const std::string& file, std::size_t line_number,
                               std::string_view line) {
  // The line is copied into a string because the failure is thrown later and must not depend on
  // the buffer behind the view.
  common::Failure failure(common::ExitStatus::kFailure,
                          common::LineLocation{file, line_number, std::string(line), false});
  failure.output = messages(fault, species_id, sums);
  return failure;
}

}  // namespace prep
