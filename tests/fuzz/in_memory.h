// Shared by the fuzz targets that drive one reader from the fuzz input held
// in memory: no file is written or read for the input itself, so a target
// runs many thousands of inputs a second. A reader's run may end only as the
// programs end a run (common::Failure with a failing status); anything else
// escapes and is a finding.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "assign/mechanism.h"
#include "assign/model_species.h"
#include "common/system/run_end.h"
#include "common/text/console.h"
#include "common/text/line_reader.h"
#include "tests/capture_console.h"

namespace fuzz {

// The fuzz input's bytes as text.
inline std::string_view text_of(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A reader of `text` under the name `name`.
inline std::unique_ptr<common::LineReader> reader(std::string name, std::string_view text) {
  return common::LineReader::over_text(std::move(name), text);
}

// The mechanism FUZZ of the whole-run targets, as texts.
inline constexpr std::string_view kModelSpecies =
    "species\r\n.\r\nETH                  28.05\r\nALK1                 58.12\r\n"
    "NVOL                  1.00\r\n";
inline constexpr std::string_view kAssignments =
    "FORMAT=2 2\r\n.\r\n"
    "ETHENE            28.054      1  ETH               1.000 ALK1              0.500 \r\n"
    "ETHANE            30.069      1  ETH               1.000 \r\n"
    "PROPANE           44.097      1  ALK1              1.000 \r\n"
    "HEXANE            86.175      1  NOASN           \r\n"
    "SOOT               0.000      0  NVOL            \r\n";
// The pre-processor's tables and a database file of the whole-run targets.
inline constexpr std::string_view kCompoundTable =
    "compound assignments\r\nUID Compound Fraction\r\n.\r\n"
    "43202           ETHANE          1.0\r\n"
    "MIXA            ETHANE          0.25\r\n"
    "MIXA            PROPANE         0.75\r\n";
inline constexpr std::string_view kSaroadTable = "codes\r\n.\r\n43202 43202\r\nMIX MIXA\r\n";
inline constexpr std::string_view kDatabase = "P1 43202 1.0\r\nP1 MIX 2.0\r\nP2 MIX 1\r\n";
inline constexpr std::string_view kDirectDatabase = "P1 43202 1.0\r\nP1 MIXA 2.0\r\nP2 MIXA 1\r\n";

// The tables of mechanism FUZZ, loaded from their texts.
inline assign::MechanismTables fuzz_mechanism(common::Console& console) {
  return assign::load_assignments(
      reader("FUZZASN.DAT", kAssignments), "FUZZ",
      assign::load_model_species(reader("FUZZMS.DAT", kModelSpecies), console), console);
}

// Runs `step`; an end of the run must carry a failing status.
template <typename Step>
void ends_as_a_run_does(Step&& step) {
  try {
    step();
  } catch (const common::Failure& end) {
    if (end.status != common::ExitStatus::kFailure &&
        end.status != common::ExitStatus::kInputFailure)
      std::abort();
  }
}

}  // namespace fuzz
