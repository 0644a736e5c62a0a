#include "assign/quorvel.h"

#include <memory>

#include "assign/check_mode.h"
#include "assign/csv_summary.h"
#include "assign/gspro_writer.h"
#include "assign/input_walk.h"
#include "assign/mechanism.h"
#include "assign/mechanism_files.h"
#include "assign/preprocessor.h"
#include "assign/profile_assigner.h"
#include "assign/profile_output.h"
#include "assign/profile_pool.h"
#include "assign/run_files.h"
#include "assign/run_names.h"
#include "assign/run_outputs.h"
#include "assign/run_program.h"
#include "assign/usage.h"
#include "common/formats/record_layout.h"
#include "common/numbers/list_form.h"
#include "common/system/program_info.h"
#include "common/system/run_end.h"
#include "common/system/thread_counts.h"
#include "common/text/console_records.h"
#include "common/text/fixed_text.h"

namespace assign {
namespace {

// An argument counts as missing when it is absent, empty or begins with a
// blank. Trailing blanks are not part of it.
std::string_view argument(std::span<const std::string> args, std::size_t i) {
  if (i >= args.size()) return {};
  return common::trim_trailing(args[i]);
}

bool missing(std::string_view arg) {
  return arg.empty() || arg.front() == ' ';
}

struct Arguments {
  std::string in_file;
  MechId mech_id;
  OutputNames outputs;
};

Arguments take_arguments(std::span<const std::string> args, common::Console& console) {
  Arguments a;
  const std::string_view in_file = argument(args, 1);
  if (missing(in_file)) {
    write_usage(console);
    throw common::Failure{common::ExitStatus::kFailure};
  }
  a.in_file = std::string(in_file);
  const std::string_view mech = argument(args, 2);
  if (missing(mech)) {
    console.out(common::ListLine().text("Mechanism ID not specified"));
    throw common::Failure{common::ExitStatus::kFailure};
  }
  a.mech_id.assign(mech);
  const std::string_view out_file = argument(args, 3);
  if (missing(out_file)) {
    console.out(common::ListLine().text("GSPRO output file not specified"));
    throw common::Failure{common::ExitStatus::kFailure};
  }
  a.outputs = form_output_names(out_file);
  return a;
}

common::ExitStatus run(std::span<const std::string> args, common::Console& console,
                       const ProgramRunner& runner, const PoolShape& shape, RunOutputs& outputs) {
  if (common::answer_info_request(args, "Quorvel", console, write_usage))
    return common::ExitStatus::kSuccess;
  if (args.size() >= 2 && args[1] == "--check") return run_check(args, console, runner);
  // Phase 1: arguments and names.
  const Arguments a = take_arguments(args, console);
  const MechanismFiles mechanism = locate_mechanism_files(a.mech_id.trimmed(), console);
  RunFiles files;
  files.inputs.add(mechanism.model_species);
  files.inputs.add(mechanism.assignments);
  files.inputs.add(a.in_file);
  // The read-ahead of InFile for the files it names: where cores are left
  // for it, on a thread of its own, beside what follows until the run first
  // writes.
  auto named_files = std::make_unique<NamedFilesCheck>(
      a.in_file, a.outputs, files.inputs,
      shape.read_ahead_workers >= 0 ? shape.read_ahead_workers
                                    : common::run_thread_counts().read_ahead_workers,
      shape.read_ahead_apart_from);
  const bool read_ahead_apart = named_files->apart();
  // Phases 2 and 3: the mechanism tables, kept for the rest of the run.
  MechanismTables tables = load_mechanism_tables(mechanism.model_species, mechanism.assignments,
                                                 a.mech_id.trimmed(), console);
  // Phases 4 and 5: the output files, none of which may be a file the run
  // reads, created when the run is first about to write.
  check_outputs_are_not_inputs(a.outputs, files.inputs, console);
  for (const std::string* name : {&a.outputs.csv, &a.outputs.gspro})
    files.outputs.add_to_be_written(*name);
  outputs.set_creating(
      [names = a.outputs, mech_id = std::string(a.mech_id.trimmed()),
       in_file = a.in_file](RunOutputs& made) {
        made.csv_file.emplace(names.csv, mech_id, in_file, names.gspro);
        made.gspro_file.emplace(names.gspro);
      },
      std::move(named_files), console);
  // Otherwise InFile is read ahead here and the files are created at once.
  if (!read_ahead_apart) outputs.create();
  ProfileOutput profile_output(outputs, tables.model_species);
  // Phase 6: the primary input. A data error ends the run from within the
  // walk; everything written so far stays, without closing lines or notes.
  auto input = common::LineReader::open(a.in_file);
  if (!input) {
    outputs.create();
    console.out(
        common::ListLine().text("File = ").text(a.in_file).text(" is empty or does not exist"));
    return common::ExitStatus::kInputFailure;
  }
  Mixtures mixtures;
  ProfileAssigner assigner(tables, mixtures, a.mech_id.trimmed(), profile_output, console);
  PreprocessorRun preprocessor(locate_program("Tindrel", args.empty() ? "" : args[0]), runner,
                               files, console);
  // Declared after everything its threads use, so that they end first,
  // whichever way the run ends.
  ProfilePool pool(tables, mixtures, a.mech_id.trimmed(), outputs, console, shape);
  InputWalk walk(std::move(input), a.in_file, a.outputs.gspro, assigner, &pool, preprocessor, files,
                 outputs, console);
  walk.process();
  walk.close();
  pool.finish();
  outputs.create();
  CsvSummary& csv = outputs.csv();
  // Phase 7: the closing step. The closing lines say that both files were
  // written, so they come only once both have been flushed and closed without
  // error.
  csv.write_notes(mixtures);
  outputs.close();
  console.out(common::ListLine()
                  .text("Files = ")
                  .text(a.outputs.gspro)
                  .text(" and ")
                  .text(a.outputs.csv)
                  .text(" output."));
  static const common::Layout count_line("(A,I5)");
  console.out(count_line.write_one({common::OutValue::text(" Profiles output ="),
                                    common::OutValue::integer(csv.profiles_output())}));
  // A failed pre-processor run was reported when it happened; the run still
  // went on, but must not end as a success.
  return preprocessor.any_failed() ? common::ExitStatus::kFailure : common::ExitStatus::kSuccess;
}

}  // namespace

int run_quorvel(std::span<const std::string> args, common::Console& console) {
  return run_quorvel(args, console, run_program);
}

int run_quorvel(std::span<const std::string> args, common::Console& console,
                const ProgramRunner& runner, const PoolShape& shape) {
  // Profiles are written from the pool's delivering thread while the main
  // thread may show progress. The outputs write refusals to it, so it
  // outlives them.
  common::SharedConsole shared(console);
  RunOutputs outputs;
  return common::run_to_exit_status(
      "Quorvel", console, [&] { return run(args, shared, runner, shape, outputs); },
      [&](bool ended_by_io_failure) { outputs.close(ended_by_io_failure); });
}

}  // namespace assign
