// smokeset with the PM family alone, under the rule of EPA's files made
// before 2026-02-19 for organic matter beyond the carbon (none outside mobile
// and biomass-burning sources): the published CRITERIA CMAQ file of
// 2026-02-11 is checked with it. A test's program only; smokeset itself
// has the one rule.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/system/program_main.h"
#include "smokeset/pm_family.h"
#include "smokeset/smokeset.h"

namespace {

int run(std::span<const std::string> args, common::Console& console) {
  std::vector<std::unique_ptr<smokeset::Family>> families;
  families.push_back(smokeset::make_pm_family(smokeset::pm::NcomRule::kMobileAndBiomassOnly));
  return smokeset::run_smokeset(args, console, std::move(families));
}

}  // namespace

int main(int argc, char** argv) {
  return common::program_main("smokeset", argc, argv, run);
}
