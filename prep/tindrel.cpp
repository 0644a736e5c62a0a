#include "prep/tindrel.h"

#include <memory>
#include <optional>
#include <vector>

#include "common/formats/data_search.h"
#include "common/formats/preprocessor_files.h"
#include "common/formats/profile_file.h"
#include "common/formats/record_layout.h"
#include "common/numbers/list_form.h"
#include "common/system/file_set.h"
#include "common/system/program_info.h"
#include "common/system/run_end.h"
#include "common/text/fixed_text.h"
#include "prep/check_mode.h"
#include "prep/conversion.h"
#include "prep/tables.h"

namespace prep {
namespace {

using common::ListLine;

// An argument counts as missing when it is absent, empty or begins with a
// blank.
std::string_view argument(std::span<const std::string> args, std::size_t i) {
  return i < args.size() ? std::string_view(args[i]) : std::string_view();
}
bool missing(std::string_view arg) {
  return arg.empty() || arg.front() == ' ';
}

common::ExitStatus run(std::span<const std::string> args, common::Console& console,
                       std::unique_ptr<common::RecordWriter>& output) {
  if (common::answer_info_request(args, "Tindrel", console, write_usage))
    return common::ExitStatus::kSuccess;
  if (args.size() >= 2 && args[1] == "--check") return run_check(args, console);
  // Arguments and output name.
  const std::string_view input_arg = argument(args, 1);
  if (missing(input_arg)) {
    write_usage(console);
    throw common::Failure{common::ExitStatus::kFailure};
  }
  const std::string input_file(common::trim_trailing(input_arg));
  const std::string_view sar_arg = argument(args, 2);
  if (missing(sar_arg)) {
    console.out(ListLine().text("Need to specify SAROAD type with ").text(input_file));
    throw common::Failure{common::ExitStatus::kFailure};
  }
  const common::FixedText<4> sar_type(sar_arg);  // only 4 characters count
  const common::PreprocessorFiles files =
      common::preprocessor_files(args.empty() ? args : args.subspan(1));
  const std::string& output_name = files.output;

  // The tables: compounds first, then the SAROAD codes unless the species
  // IDs are UIDs.
  // Each is looked for in the working directory, then in the data folders.
  std::vector<std::string> read = files.inputs;
  CompoundAssignmentTable compounds;
  read.push_back(common::locate_data_file(kCompoundAssignmentFile, {}, "Tindrel", console));
  compounds.load(read.back(), console);
  std::optional<SaroadTable> saroad;
  if (!common::direct_mode(sar_type)) {
    saroad.emplace();
    read.push_back(
        common::locate_data_file(SaroadTable::file_name(sar_type.view()), {}, "Tindrel", console));
    saroad->load_file(read.back(), compounds, console);
  }

  // The database file must exist before the output file is created.
  std::unique_ptr<common::LineReader> input = common::LineReader::open(input_file);
  if (!input) {
    console.out(ListLine().text("File = ").text(input_file).text(" does not exist"));
    throw common::Failure{common::ExitStatus::kFailure};
  }
  // The output must not be any of the files just read: creating it would
  // empty that file.
  common::FileSet inputs;
  for (const std::string& name : read) inputs.add(name);
  if (inputs.find(output_name) != nullptr) {
    console.out(common::file_clash_line(output_name));
    throw common::Failure{common::ExitStatus::kFailure};
  }
  // On an early end run_tindrel closes the output, keeping what was written
  // (under its temporary name when the run ended by an input or output
  // failure).
  output = common::RecordWriter::create_named_at_close(output_name);
  Converter converter(compounds, saroad ? &*saroad : nullptr, console);
  const std::int32_t profiles = converter.convert(*input, *output, input_file, sar_type.view());
  input.reset();
  output->close();

  static const common::Layout closing("(' Tindrel processed ',I5,' profiles from ',A,' for ',A)");
  console.out(
      closing.write_one({common::OutValue::integer(profiles), common::OutValue::text(input_file),
                         common::OutValue::text(sar_type.view())}));
  if (output_name != common::kDefaultCompoundProfileFile) {
    console.out(ListLine().text("File = ").text(output_name).text(" output."));
  }
  return common::ExitStatus::kSuccess;
}

}  // namespace

void write_usage(common::Console& console) {
  static constexpr std::string_view kUsage[] = {
      " Converts a multiple profile database file into a file giving profiles in",
      " terms of compounds in OBX format.  Records in database input file must be",
      "      Profile  SpeciesID  Mass",
      "",
      " Use: Tindrel InputFile SARtype [OBXfile]",
      "",
      " InputFile = full name of input database file.",
      " SARtype   = Species classification in input file.",
      "             e.g., EPA, CA, or TX for EPA, California, or Texas SAROAD,",
      "             S40 for Speciate 4,or OBX or NONE for Ombrex format",
      " OBXfile   = Name of output file.  Extension \".OBX\" added.",
      "             If not given, output goes to TMP.OBX",
      "",
      " Mixture assignments are read from SPECASN.DAT.",
      " SAROAD assignments are read from [SARtype]ASN.DAT",
      " These files need to be in the local directory",
  };
  for (const std::string_view record : kUsage) console.out(record);
}

int run_tindrel(std::span<const std::string> args, common::Console& console) {
  std::unique_ptr<common::RecordWriter> output;
  return common::run_to_exit_status(
      "Tindrel", console, [&] { return run(args, console, output); },
      [&](bool ended_by_io_failure) {
        // After an input or output failure the file keeps its temporary
        // name; after a data error it takes its own, holding what was written.
        if (!output) return;
        if (!ended_by_io_failure) return output->close();
        output->close_unnamed();
        output->leave_unnamed();
      });
}

}  // namespace prep
