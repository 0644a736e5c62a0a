#include "assign/preprocessor.h"

#include <algorithm>
#include <cstdio>

#include "assign/run_program.h"
#include "common/list_form.h"
#include "common/platform.h"
#include "common/profile_file.h"
#include "common/stsubs.h"

namespace assign {

std::vector<std::string> split_words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  bool quoted = false;
  for (const char c : text) {
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if (c == ' ' && !quoted) {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
    } else {
      word.push_back(c);
      in_word = true;
    }
  }
  if (in_word) words.push_back(std::move(word));
  return words;
}

std::string preprocessor_output_name(std::string_view text) {
  const int length = static_cast<int>(text.size());
  const common::Fields fields = common::scan_fields(text, 3, length);
  return common::compound_profile_file_name(fields.text(3, std::max(length, 1)));
}

std::unique_ptr<common::LineReader> PreprocessorRun::run(std::string_view argument_text) {
  const std::string output = preprocessor_output_name(argument_text);
  // The file read afterwards must be one this run wrote.
  if (common::file_readable(output)) common::remove_file(output);

  console_.flush();  // our lines before the pre-processor's
  const ProgramResult result = run_program(program_, split_words(argument_text));
  std::unique_ptr<common::LineReader> file = common::LineReader::open(output);
  if (!result.succeeded() || !file) {
    console_.out(common::ListLine().text("Error running Tindrel with ").text(argument_text));
    any_failed_ = true;
  }
  return file;
}

}  // namespace assign
