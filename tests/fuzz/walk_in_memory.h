// Shared by the fuzz targets of the assigner's inputs (parameter file,
// compound profile file, ".EMC" file): the input walk of a run on one thread
// over a primary input held in memory, into outputs kept in memory, with the
// tables of mechanism FUZZ. A composition file named in the input is read
// from the target's scratch folder (names cannot leave it: see confined),
// which holds comp.dat, written once; an "INPUT=" line reads the compound
// profile file `handed_over` as the pre-processor's output.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

#include "assign/csv_summary.h"
#include "assign/gspro_writer.h"
#include "assign/input_walk.h"
#include "assign/mixtures.h"
#include "assign/preprocessor.h"
#include "assign/profile_assigner.h"
#include "assign/profile_output.h"
#include "assign/run_files.h"
#include "assign/run_outputs.h"
#include "in_memory.h"
#include "scratch_dir.h"

namespace fuzz {

inline constexpr std::string_view kHandedOver =
    "Profiles of the pre-processor\r\nP1\r\n\"ETHANE\"  0.5\r\nPROPANE 0.5\r\n.\r\n";

// The pre-processor stand-in: its output is a text in memory.
class PreprocessorInMemory : public assign::Preprocessor {
 public:
  explicit PreprocessorInMemory(std::string_view output) : output_(output) {}
  std::unique_ptr<common::LineReader> run(std::string_view argument_text) override {
    return reader(assign::preprocessor_output_name(argument_text), output_);
  }

 private:
  std::string_view output_;
};

// The walk of the primary input `in_file` holding `text`, then the closing
// step, as a run takes them; the outputs' texts when it ended so.
inline void walk_in_memory(const std::string& in_file, std::string_view text,
                           std::string_view handed_over = kHandedOver) {
  static ScratchDir scratch("fuzz_walk_");
  static const bool written = [] {
    write_file("comp.dat", "header\r\n.\r\nHEXANE 0.2\r\nETHENE 0.8\r\n");
    return true;
  }();
  (void)written;
  // The tables are loaded once; each input's run changes a copy of them (the
  // unassigned-moles mixture is appended to its assignment list).
  static const assign::MechanismTables* const mechanism = [] {
    common::CaptureConsole quiet;
    return new assign::MechanismTables(fuzz_mechanism(quiet));
  }();
  common::CaptureConsole console;
  assign::RunOutputs outputs;
  assign::RunFiles files;
  outputs.set_creating([in_file](assign::RunOutputs& made) {
    made.csv_file.emplace(common::RecordWriter::in_memory("out.CSV"), "FUZZ", in_file, "out.GSP");
    made.gspro_file.emplace(common::RecordWriter::in_memory("out.GSP"));
  });
  ends_as_a_run_does([&] {
    try {
      assign::MechanismTables tables = *mechanism;
      assign::ProfileOutput profile_output(outputs, tables.model_species);
      assign::Mixtures mixtures;
      assign::ProfileAssigner assigner(tables, mixtures, "FUZZ", profile_output, console);
      PreprocessorInMemory preprocessor(handed_over);
      assign::InputWalk walk(reader(in_file, text), in_file, "out.GSP", assigner, nullptr,
                             preprocessor, files, outputs, console);
      walk.process();
      walk.close();
      outputs.create();
      outputs.csv().write_notes(mixtures);
      outputs.close();
    } catch (...) {
      outputs.close();
      throw;
    }
  });
}

}  // namespace fuzz
