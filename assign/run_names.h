// The names a run of the assigner works with, formed from its command line.
#pragma once

#include <string>
#include <string_view>

#include "common/text/fixed_text.h"

namespace assign {

struct OutputNames {
  std::string gspro;  // the GSPRO file
  std::string csv;    // the CSV summary (same length as the GSPRO name)
};

// From the output argument (trailing blanks removed): a name ending in ".GSP"
// is the GSPRO name itself and gives the CSV name by replacing "GSP" with
// "CSV"; any other name gets ".GSP" and ".CSV" appended.
OutputNames form_output_names(std::string_view out_file);

// The mechanism identifier is a 16-character field: a longer one is cut.
using MechId = common::FixedText<16>;
// The mechanism's files, from its identifier without trailing blanks: the
// model species file MechID + "MS.DAT" and the mechanism assignment file
// MechID + "ASN.DAT". Messages name them the same way.
std::string model_species_file_name(std::string_view mech_id);
std::string assignment_file_name(std::string_view mech_id);

}  // namespace assign
