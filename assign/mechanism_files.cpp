/*
 * Derives both file names from the mechanism ID and searches for each on its own.
 */
#include "assign/mechanism_files.h"

#include "assign/run_names.h"
#include "common/formats/data_search.h"

namespace assign {

MechanismFiles locate_mechanism_files(std::string_view mech_id, common::Console& console) {
  // Braces evaluate left to right, so the model species file is searched for first.
  return {common::locate_data_file(model_species_file_name(mech_id), mech_id, "Quorvel", console),
          common::locate_data_file(assignment_file_name(mech_id), mech_id, "Quorvel", console)};
}

}  // namespace assign
