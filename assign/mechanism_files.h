// The two files of a mechanism, found where a run looks for them: in the
// working directory, then in the data folders (common/formats/data_search.h), where a
// mechanism's files may also sit in a folder named after it.
#pragma once

#include <string>
#include <string_view>

#include "common/text/console.h"

namespace assign {

struct MechanismFiles {
  std::string model_species;  // MechID + "MS.DAT", or where it was found
  std::string assignments;    // MechID + "ASN.DAT", or where it was found
};

// Each file taken from outside the working directory is named on standard
// error.
MechanismFiles locate_mechanism_files(std::string_view mech_id, common::Console& console);

}  // namespace assign
