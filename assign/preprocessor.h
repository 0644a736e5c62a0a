// Database inputs: for an "INPUT=" line the assigner runs the pre-processor
// on the words after "INPUT=" and reads the compound profile file it wrote.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assign/input_walk.h"
#include "common/line_io.h"

namespace assign {

// The words of an "INPUT=" line: blanks separate words; a double quotation
// mark toggles quoting anywhere in a word and is removed, so a quoted word
// may hold blanks and "" is an empty word.
std::vector<std::string> split_words(std::string_view text);

// The file the pre-processor writes for that text: the third field of the
// text (as profile lines are split), with ".OBX" appended unless it already
// ends so; "TMP.OBX" without a third field.
std::string preprocessor_output_name(std::string_view text);

class PreprocessorRun : public Preprocessor {
 public:
  // `program` is the pre-processor to start (see locate_program).
  PreprocessorRun(std::string program, common::Console& console)
      : program_(std::move(program)), console_(console) {}

  // Deletes a stale output file, runs the pre-processor, opens what it wrote.
  // A run that could not start, failed or was killed, or whose file cannot
  // be opened, is reported at once; a file it did write is still returned.
  std::unique_ptr<common::LineReader> run(std::string_view argument_text) override;

  // Whether any run failed: the assigner then ends with status 2.
  bool any_failed() const { return any_failed_; }

 private:
  std::string program_;
  common::Console& console_;
  bool any_failed_ = false;
};

}  // namespace assign
