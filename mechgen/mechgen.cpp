/*
 * Runs the converter from command line to exit status. run_mechgen wraps run, which parses the
 * arguments, loads the three tables for the requested mechanism, derives compound names, builds
 * the Mechanism in memory and only then writes the files. Unusable input is thrown as a Failure
 * before the first output file is created. Species that cannot be expressed do not stop the run:
 * they are listed after the summary, and the status is still success.
 */
#include "mechgen/mechgen.h"

#include <optional>
#include <string_view>
#include <vector>

#include "common/numbers/list_form.h"
#include "common/system/program_info.h"
#include "common/system/run_end.h"
#include "mechgen/compound_names.h"
#include "mechgen/mechanism_files.h"
#include "speciate/tables.h"

namespace mechgen {
namespace {

using common::ListLine;

// The weight choice holds its default unless an option changes it; the positional arguments keep
// their command-line order, which gives them their meaning.
struct Arguments {
  WeightChoice weight = WeightChoice::kEffective;
  std::vector<std::string> positional;
};

// Options may stand anywhere among the positional arguments, and the last --mw option wins. An
// empty result means a wrong command line, which run answers with the usage text.
std::optional<Arguments> parse_arguments(std::span<const std::string> args) {
  Arguments a;
  // Starts at 1 because args[0] is the program's own path.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--mw=effective") {
      a.weight = WeightChoice::kEffective;
    } else if (arg == "--mw=speciate") {
      a.weight = WeightChoice::kSpeciate;
    } else if (arg.rfind("-", 0) == 0 && arg.size() > 1) {
      return std::nullopt;
    } else {
      a.positional.push_back(arg);
    }
  }
  // Four are required and the fifth, the output directory, is optional. Since fewer are refused
  // here, run can index 0 to 3 without a test.
  if (a.positional.size() < 4 || a.positional.size() > 5) return std::nullopt;
  for (const std::string& p : a.positional) {
    if (p.empty()) return std::nullopt;
  }
  return a;
}

std::string file_name(const std::string& path) {
  // Without a slash the whole path is the name; "data/map.csv" gives "map.csv".
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

common::ExitStatus run(std::span<const std::string> args, common::Console& console) {
  // Comes before parsing, since a request for information lacks the file arguments and would
  // otherwise end as a wrong command line.
  if (common::answer_info_request(args, "mechgen", console, write_usage))
    return common::ExitStatus::kSuccess;
  const std::optional<Arguments> a = parse_arguments(args);
  if (!a) {
    write_usage(console);
    return common::ExitStatus::kFailure;
  }
  // This order must match the one that write_usage prints.
  const std::string& mapping_file = a->positional[0];
  const std::string& weights_file = a->positional[1];
  const std::string& properties_file = a->positional[2];
  const std::string& mechanism = a->positional[3];
  const std::string dir = a->positional.size() > 4 ? a->positional[4] : ".";

  const speciate::Messages messages{console};
  // The mechanism name selects the rows of the weights and the mapping; the properties are loaded
  // for all mechanisms alike.
  const auto weights = speciate::load_model_species(weights_file, mechanism, messages);
  const auto mapping = speciate::load_mapping(mapping_file, mechanism, messages);
  const auto species = speciate::load_properties(properties_file, messages);
  // A mechanism name that the weights file does not hold ends here; without model species every
  // ordinary mapping would come out unassigned.
  if (weights.empty()) {
    console.out(
        ListLine().text("No model species of ").text(mechanism).text(" in ").text(weights_file));
    throw common::Failure{common::ExitStatus::kInputFailure};
  }
  const std::vector<std::string> names = compound_names(species);
  // An empty result for a non-empty table is how compound_names reports failure. The test must
  // precede build_mechanism, which reads names[i] for each species; two empty tables pass.
  if (names.empty() && !species.empty()) {
    console.out(
        ListLine().text("Compound names of ").text(properties_file).text(" cannot be told apart"));
    throw common::Failure{common::ExitStatus::kInputFailure};
  }

  const Mechanism m = build_mechanism(mechanism, weights, mapping, species, names, a->weight);
  // The file headers name their inputs without directories, so the same inputs give the same text
  // wherever they lie.
  const std::string source =
      file_name(mapping_file) + ", " + file_name(weights_file) + ", " + file_name(properties_file);
  // The same weight choice must go to build_mechanism and to the assignment file, whose header
  // states which weight the records hold.
  write_model_species_file(dir, m, source);
  write_assignment_file(dir, m, source, a->weight);
  write_species_tables(dir, m, source);

  // The last four numbers add up to the compounds: 10 compounds may be 6 assigned, 1 non-volatile,
  // 1 inert and 2 unassigned.
  console.out(ListLine()
                  .text("Mechanism ")
                  .text(m.id)
                  .text(": ")
                  .text(std::to_string(m.model_species.size()))
                  .text(" model species, ")
                  .text(std::to_string(m.compounds.size()))
                  .text(" compounds: ")
                  .text(std::to_string(m.counts.assigned))
                  .text(" assigned, ")
                  .text(std::to_string(m.counts.non_volatile))
                  .text(" non-volatile, ")
                  .text(std::to_string(m.counts.inert))
                  .text(" inert, ")
                  .text(std::to_string(m.counts.unassigned))
                  .text(" unassigned"));
  // One line per problem in the order found: model species first, then species, then mapped IDs
  // without properties.
  for (const Problem& p : m.problems) console.out(ListLine().text(p.what));
  console.out(ListLine()
                  .text("Files = ")
                  .text(m.id)
                  .text("MS.DAT, ")
                  .text(m.id)
                  .text("ASN.DAT, S40SARID.DAT and SPECASN.DAT output."));
  return common::ExitStatus::kSuccess;
}

}  // namespace

void write_usage(common::Console& console) {
  // Each entry is one console record, so an empty string prints as an empty line. A change to the
  // options or their order in parse_arguments or run must be repeated here.
  static constexpr std::string_view kUsage[] = {
      " Writes the files of one mechanism of EPA's SPECIATE mapping for Quorvel",
      " and Tindrel.",
      "",
      " Use: mechgen [--mw=effective|--mw=speciate] MappingFile MWFile",
      "              PropertiesFile MechID [OutDir]",
      "",
      " MappingFile    = species to model species, moles per mole (columns",
      "                  Mechanism, SPECIES_ID, Species, Moles).",
      " MWFile         = model species molecular weights (Mechanism, Species,",
      "                  SPEC_MW).",
      " PropertiesFile = SPECIATE species (SPECIES_ID, SPECIES_NAME, NonVOCTOG,",
      "                  SPEC_MW).",
      " MechID         = mechanism, as named in MappingFile.",
      " OutDir         = directory for the output files (default: the current one).",
      " --mw=effective = compound molecular weight: sum of moles x model species",
      "                  weight (default; split factors as EPA computes them).",
      " --mw=speciate  = compound molecular weight: the SPECIATE weight.",
      "",
      " Output files: MechIDMS.DAT, MechIDASN.DAT (record format 2),",
      " S40SARID.DAT and SPECASN.DAT. Species that the files cannot express",
      " as mapped are listed on the console.",
  };
  for (const std::string_view record : kUsage) console.out(record);
}

// A Failure thrown in run reaches the caller as an exit status; the last argument is an empty
// action because nothing is left open here.
int run_mechgen(std::span<const std::string> args, common::Console& console) {
  // Each output file is closed by the function that writes it.
  return common::run_to_exit_status(
      "mechgen", console, [&] { return run(args, console); }, [] {});
}

}  // namespace mechgen
