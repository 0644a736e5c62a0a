// The input side of a run: walks the primary input (a parameter file, a
// compound profile file or a single-profile ".EMC" file) line by line,
// follows the composition files named on profile lines and the files the
// pre-processor writes for "INPUT=" lines, and hands every profile to the
// profile assigner.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "assign/profile_assigner.h"
#include "assign/profile_pool.h"
#include "assign/run_files.h"
#include "assign/run_outputs.h"
#include "common/formats/profile_file.h"
#include "common/numbers/list_form.h"
#include "common/text/console.h"
#include "common/text/line_reader.h"
#include "common/text/progress.h"
#include "common/text/text_lines.h"

namespace assign {

// Runs the pre-processor for the text after "INPUT=" and opens the file it
// wrote; returns null when that failed (already reported).
class Preprocessor {
 public:
  virtual ~Preprocessor() = default;
  virtual std::unique_ptr<common::LineReader> run(std::string_view argument_text) = 0;
};

class InputWalk {
 public:
  // With a pool, profiles are handed to its threads once it has started;
  // everything the walk writes or runs itself comes after the profiles
  // handed over before it (the pool is settled first).
  InputWalk(std::unique_ptr<common::LineReader> primary, std::string in_file,
            std::string_view gspro_name, ProfileAssigner& assigner, ProfilePool* pool,
            Preprocessor& preprocessor, const RunFiles& files, RunOutputs& outputs,
            common::Console& console);

  // Walks the input to its end. A data error (reported) ends the run with
  // common::Failure, status 2. Whatever ends the walk, the profiles read
  // before are written first, and an end met among them is the one thrown.
  void process();
  // Closes the primary input and any nested file.
  void close();

 private:
  common::LineReader& current() { return nested_ ? *nested_ : *primary_; }
  void walk();
  void profile_lines();
  // Reads one profile's compound lines.
  void profile(const common::Name16& name, int name_length);
  // Copies the profile's lines for the pool and hands them over; false when
  // they are too long to copy, leaving those copied in too_long_.
  bool hand_over(common::LineReader& in, const common::Name16& name, int name_length);
  // The current input ended inside a profile.
  void input_ended();
  // Before the walk writes or runs anything itself: the profiles handed
  // over are written, and the output files have been created.
  void settle_pool() {
    if (pool_ != nullptr) pool_->settle();
    outputs_.create();
  }
  // Writes the message and ends the run, pointing at the line between
  // profiles just read, or at the end of a file without data.
  [[noreturn]] void data_error(const common::ListLine& message);

  std::unique_ptr<common::LineReader> primary_;
  std::unique_ptr<common::LineReader> nested_;
  std::string in_file_;
  std::string gspro_name_;
  ProfileAssigner& assigner_;
  ProfilePool* pool_;
  Preprocessor& preprocessor_;
  const RunFiles& files_;
  RunOutputs& outputs_;
  common::Console& console_;
  common::Progress progress_;
  std::string line_;               // a line between profiles
  common::CompoundLine compound_;  // a line inside a profile
  common::TextBuffer too_long_;    // the lines copied of a profile too long for the pool
  std::string current_file_;
  bool header_skip_ = false;
  bool end_of_primary_ = false;
};

}  // namespace assign
