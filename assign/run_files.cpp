#include "assign/run_files.h"

#include <vector>

#include "assign/named_files.h"
#include "assign/preprocessor.h"
#include "common/preprocessor_files.h"
#include "common/run_end.h"

namespace assign {

void refuse_clash(std::string_view name, common::Console& console) {
  console.out(common::file_clash_line(name));
  throw common::RunEnd{common::ExitStatus::kFailure};
}

void check_files_before_writing(const std::string& in_file, const OutputNames& outputs,
                                const common::FileSet& inputs, common::Console& console) {
  common::FileSet written;
  for (const std::string* name : {&outputs.csv, &outputs.gspro}) {
    if (inputs.find(*name) != nullptr) refuse_clash(*name, console);
    written.add(*name);
  }
  // InFile is read ahead only when it is a plain file: a pipe or a device
  // could not be read twice.
  if (!common::is_regular_file(in_file)) return;
  const bool emc = in_file.ends_with(".EMC");
  common::FileSet preprocessor_outputs;
  NamedFileVisitor visit;
  visit.composition_file = [&](std::string_view name) {
    if (const std::string* clash = written.find(std::string(name))) refuse_clash(*clash, console);
    if (const std::string* clash = preprocessor_outputs.find(std::string(name)))
      refuse_clash(*clash, console);
  };
  visit.input_line = [&](std::string_view text) {
    const std::vector<std::string> words = split_words(text);
    const common::PreprocessorFiles files = common::preprocessor_files(words);
    common::FileSet read_by_preprocessor;
    for (const std::string& name : files.inputs) {
      if (const std::string* clash = written.find(name)) refuse_clash(*clash, console);
      read_by_preprocessor.add(name);
    }
    if (inputs.find(files.output) != nullptr || written.find(files.output) != nullptr ||
        read_by_preprocessor.find(files.output) != nullptr)
      refuse_clash(files.output, console);
    preprocessor_outputs.add(files.output);
  };
  scan_named_files(in_file, emc, visit);
  // A composition file named before an "INPUT=" line whose output it is: a
  // second look, needed only when such an output exists already.
  if (preprocessor_outputs.empty()) return;
  visit.input_line = [](std::string_view) {};
  scan_named_files(in_file, emc, visit);
}

}  // namespace assign
