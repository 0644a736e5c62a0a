#include "assign/preprocessor.h"

#include <cerrno>
#include <cstring>

#include "assign/hand_over_lock.h"
#include "common/formats/preprocessor_files.h"
#include "common/numbers/list_form.h"
#include "common/system/platform.h"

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
  return common::preprocessor_files(split_words(text)).output;
}

void PreprocessorRun::report_failure(std::string_view argument_text) {
  console_.out(common::ListLine().text("Error running Tindrel with ").text(argument_text));
  any_failed_ = true;
}

std::unique_ptr<common::LineReader> PreprocessorRun::run(std::string_view argument_text) {
  const std::vector<std::string> words = split_words(argument_text);
  const common::PreprocessorFiles pre = common::preprocessor_files(words);
  const std::string& output = pre.output;
  // Without the lock another run could delete the file this one reads: the
  // line fails, and nothing is deleted or run for it.
  std::shared_ptr<HandOverLock> lock;
  try {
    lock = HandOverLock::acquire(output);
  } catch (const common::Failure& failure) {
    console_.err(std::string("Quorvel: ") + failure.what());
    report_failure(argument_text);
    return nullptr;
  }

  // The file to be deleted and written must be none of the files this run
  // reads or writes, nor one the pre-processor reads.
  common::FileSet read_by_preprocessor;
  for (const std::string& name : pre.inputs) read_by_preprocessor.add(name);
  if (files_.inputs.find(output) != nullptr || files_.outputs.find(output) != nullptr ||
      read_by_preprocessor.find(output) != nullptr)
    refuse_clash(output, console_);

  // The file read afterwards must be one this run wrote: a stale file that
  // cannot be deleted fails the line.
  if (const int error = common::remove_file(output); error != 0 && error != ENOENT) {
    console_.err("Quorvel: cannot delete " + output + ": " + std::strerror(error));
    report_failure(argument_text);
    return nullptr;
  }

  console_.flush();  // our lines before the pre-processor's
  const ProgramResult result = runner_(program_, words);
  if (!result.started) console_.err("Quorvel: cannot start " + program_ + ": " + result.error);
  std::unique_ptr<common::LineReader> file = common::LineReader::open(output);
  if (file && files_.outputs.find(output) != nullptr) refuse_clash(output, console_);
  if (!result.succeeded() || !file) report_failure(argument_text);
  if (file) file->hold(std::move(lock));
  return file;
}

}  // namespace assign
