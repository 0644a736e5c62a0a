/*
 * Forms file names by joining text alone, without looking at the disk.
 */
#include "assign/run_names.h"

namespace assign {

OutputNames form_output_names(std::string_view out_file) {
  const std::size_t n = out_file.size();
  if (n >= 4 && out_file.substr(n - 4) == ".GSP") {
    // Cutting three characters keeps the dot: "run.GSP" (n = 7) leaves "run.", which becomes
    // "run.CSV".
    std::string csv(out_file.substr(0, n - 3));
    csv.append("CSV");
    return {std::string(out_file), csv};
  }
  return {std::string(out_file) + ".GSP", std::string(out_file) + ".CSV"};
}

std::string model_species_file_name(std::string_view mech_id) {
  return std::string(mech_id) + "MS.DAT";
}

std::string assignment_file_name(std::string_view mech_id) {
  return std::string(mech_id) + "ASN.DAT";
}

}  // namespace assign
