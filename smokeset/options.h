// smokeset's command line:
//   smokeset [--data DIR] [--mechanism NAME[,NAME...]|all]
//            [--run-type TYPE[,TYPE...]|all] [--aqm CMAQ|CAMX|all]
//            [--toxics FILE --toxics-pollutant NAME --run-label LABEL]
//            [--date YYYY-MM-DD] [--out DIR] [--verbose]
// Each option takes its value as the next argument or after "=".
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "smokeset/family.h"

namespace smokeset {

struct Options {
  std::optional<std::string> data_dir;
  std::vector<std::string> mechanisms;  // empty: all
  std::vector<std::string> run_types;   // empty: all
  std::vector<Aqm> aqms;                // empty: all
  Settings settings;
  std::string out_dir = ".";
};

// The options, or the one line saying what is wrong with them.
struct ParsedOptions {
  std::optional<Options> options;
  std::string error;
};
ParsedOptions parse_options(std::span<const std::string> args);

// True for a real calendar date written YYYY-MM-DD.
bool is_calendar_date(std::string_view text);

}  // namespace smokeset
