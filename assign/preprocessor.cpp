#include "assign/preprocessor.h"

#include <cstdio>

#include "assign/run_program.h"
#include "common/list_form.h"
#include "common/profile_file.h"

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

std::string preprocessor_output_name(std::string_view text, common::Stsubs& parser) {
  const int length = static_cast<int>(text.size());
  parser.parse0(3, text, length);
  std::string third(static_cast<std::size_t>(std::max(length, 1)), ' ');
  const int n = parser.parse1(3, third.data(), static_cast<int>(third.size()), text);
  third.resize(static_cast<std::size_t>(n));
  return common::compound_profile_file_name(third);
}

std::unique_ptr<common::LineReader> PreprocessorRun::run(std::string_view argument_text) {
  const std::string output = preprocessor_output_name(argument_text, parser_);
  // The file read afterwards must be one this run wrote.
  if (common::file_readable(output)) std::remove(output.c_str());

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
