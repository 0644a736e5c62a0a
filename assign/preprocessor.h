// Database inputs: for an "INPUT=" line the assigner runs the pre-processor
// on the words after "INPUT=" and reads the compound profile file it wrote.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assign/input_walk.h"
#include "assign/run_files.h"
#include "assign/run_program.h"
#include "common/text/console.h"
#include "common/text/line_reader.h"

namespace assign {

// The words of an "INPUT=" line: blanks separate words; a double quotation
// mark toggles quoting anywhere in a word and is removed, so a quoted word
// may hold blanks and "" is an empty word.
std::vector<std::string> split_words(std::string_view text);

// The file the pre-processor writes for that text: the one it names from the
// very words it is given (common::preprocessor_files).
std::string preprocessor_output_name(std::string_view text);

class PreprocessorRun : public Preprocessor {
 public:
  // `program` is the pre-processor to start (see locate_program), started
  // through `runner`; `files` are the run's own files, which the hand-over
  // never deletes or reads as its result.
  PreprocessorRun(std::string program, ProgramRunner runner, const RunFiles& files,
                  common::Console& console)
      : program_(std::move(program)),
        runner_(std::move(runner)),
        files_(files),
        console_(console) {}

  // Deletes a stale output file, runs the pre-processor, opens what it wrote.
  // A run that could not start, failed or was killed, or whose file cannot
  // be opened, is reported at once; a file it did write is still returned.
  // A stale file that cannot be deleted fails the line and nothing is read.
  // From the deletion until the returned file is closed, no other run of the
  // assigner hands a file over in the same folder.
  std::unique_ptr<common::LineReader> run(std::string_view argument_text) override;

  // Whether any run failed: the assigner then ends with status 2.
  bool any_failed() const { return any_failed_; }

 private:
  void report_failure(std::string_view argument_text);

  std::string program_;
  ProgramRunner runner_;
  const RunFiles& files_;
  common::Console& console_;
  bool any_failed_ = false;
};

}  // namespace assign
