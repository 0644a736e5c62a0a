#include "assign/run_files.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "assign/named_files.h"
#include "assign/parameter_line.h"
#include "assign/preprocessor.h"
#include "common/formats/data_file.h"
#include "common/formats/preprocessor_files.h"
#include "common/system/ordered_pool.h"
#include "common/system/platform.h"
#include "common/system/run_end.h"

namespace assign {

void refuse_clash(std::string_view name, common::Console& console) {
  console.out(common::file_clash_line(name));
  throw common::Failure{common::ExitStatus::kFailure};
}

void check_outputs_are_not_inputs(const OutputNames& outputs, const common::FileSet& inputs,
                                  common::Console& console) {
  for (const std::string* name : {&outputs.csv, &outputs.gspro})
    if (inputs.find(*name) != nullptr) refuse_clash(*name, console);
}

namespace {

// The line of `path` that begins at byte `start`: a finding's place, read
// again only when the run ends at it.
common::LineLocation line_at(const std::string& path, std::uint64_t start) {
  const auto file = common::LineReader::open(path);
  std::string_view line;
  while (file && file->next_view(line, common::kAssignerLineWidth))
    if (file->record_start() == start) return file->location(line);
  return common::LineLocation{path, 0, "", true};
}

}  // namespace

NamedFilesCheck::NamedFilesCheck(std::string in_file, OutputNames outputs, common::FileSet inputs,
                                 int apart_workers, std::uint64_t apart_from_bytes)
    : in_file_(std::move(in_file)),
      outputs_(std::move(outputs)),
      inputs_(std::move(inputs)),
      apart_workers_(apart_workers) {
  if (apart_workers <= 0 || common::size_for_reading(in_file_) < apart_from_bytes) return;
  try {
    thread_ = common::start_signal_free_thread([this] { find(true); });
  } catch (const std::system_error&) {
    // Read when the verdict is taken.
  }
}

NamedFilesCheck::~NamedFilesCheck() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void NamedFilesCheck::take_verdict(common::Console& console) {
  if (thread_.joinable()) {
    thread_.join();
  } else {
    find(false);
  }
  if (failure_) std::rethrow_exception(failure_);
  if (!finding_) return;
  if (!finding_->unnameable) refuse_clash(finding_->name, console);
  console.out(unnameable_file_line(finding_->name));
  throw common::Failure{common::ExitStatus::kFailure, line_at(in_file_, finding_->line_start)};
}

void NamedFilesCheck::find(bool apart) {
  // InFile is read ahead only when it is a plain file: a pipe or a device
  // could not be read twice.
  if (!common::is_regular_file(in_file_)) return;
  const bool emc = in_file_.ends_with(".EMC");
  common::FileSet written;
  for (const std::string* name : {&outputs_.csv, &outputs_.gspro}) written.add_to_be_written(*name);
  common::FileSet preprocessor_outputs;
  // The first clash or unnameable file ends the read-ahead, as does a run
  // that no longer waits for the verdict.
  const auto found = [this](Finding finding) {
    finding_ = std::move(finding);
    return Visit::kEnd;
  };
  NamedFileVisitor visit;
  visit.composition_file = [&](std::string_view name) {
    if (stop_) return Visit::kEnd;
    if (const std::string* clash = written.find(std::string(name))) return found({*clash});
    if (const std::string* clash = preprocessor_outputs.find(std::string(name)))
      return found({*clash});
    return Visit::kGoOn;
  };
  visit.input_line = [&](std::string_view text) {
    if (stop_) return Visit::kEnd;
    const std::vector<std::string> words = split_words(text);
    const common::PreprocessorFiles files = common::preprocessor_files(words);
    common::FileSet read_by_preprocessor;
    for (const std::string& name : files.inputs) {
      if (const std::string* clash = written.find(name)) return found({*clash});
      read_by_preprocessor.add(name);
    }
    if (inputs_.find(files.output) != nullptr || written.find(files.output) != nullptr ||
        read_by_preprocessor.find(files.output) != nullptr)
      return found({files.output});
    preprocessor_outputs.add(files.output);
    return Visit::kGoOn;
  };
  visit.unnameable = [&](std::string_view name, std::uint64_t line_start) {
    if (stop_) return Visit::kEnd;
    return found({std::string(name), true, line_start});
  };
  ScanShape shape;
  shape.stop = &stop_;
  if (apart) shape.workers = apart_workers_;
  try {
    if (scan_named_files(in_file_, emc, visit, shape) == Visit::kEnd) return;
    // A composition file named before an "INPUT=" line whose output it is:
    // a second look, needed only when such an output exists already.
    if (preprocessor_outputs.empty()) return;
    visit.input_line = [](std::string_view) { return Visit::kGoOn; };
    scan_named_files(in_file_, emc, visit, shape);
  } catch (...) {
    // Thrown on the main thread when the verdict is taken.
    failure_ = std::current_exception();
  }
}

}  // namespace assign
