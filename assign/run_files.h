// No file is both read and written by one run of the assigner. The files it
// reads (the mechanism files, InFile, composition files, the pre-processor's
// tables and database files) and the files it writes (the GSPRO file, the CSV
// summary, the pre-processor's output) are compared as files, not by name. A
// clash is refused with one message and status 2 before anything is written
// or deleted.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "assign/run_names.h"
#include "common/system/file_set.h"
#include "common/text/console.h"

namespace assign {

struct RunFiles {
  common::FileSet inputs;   // the mechanism files and InFile
  common::FileSet outputs;  // the GSPRO file and the CSV summary, once created
};

// Writes the refusal for `name` and ends the run with status 2.
[[noreturn]] void refuse_clash(std::string_view name, common::Console& console);

// Before the output files are created, neither may be one of the run's
// inputs (the first check, at once), and none of the files that InFile names
// may be one of the outputs (the composition files, and the files of its
// "INPUT=" lines, whose output must also be none of the files the run reads):
// the read-ahead of InFile, a NamedFilesCheck.
void check_outputs_are_not_inputs(const OutputNames& outputs, const common::FileSet& inputs,
                                  common::Console& console);

// The read-ahead of InFile. With `apart_workers` (> 0) and an InFile of at
// least `apart_from_bytes`, it begins at once on a thread of its own (in
// pieces on `apart_workers` workers) while the run loads its tables and its
// threads assign the first profiles (nothing is written before the verdict
// is taken); otherwise when the verdict is taken.
class NamedFilesCheck {
 public:
  NamedFilesCheck(std::string in_file, OutputNames outputs, common::FileSet inputs,
                  int apart_workers, std::uint64_t apart_from_bytes);
  // Stops the read-ahead, if still going, and waits for its thread.
  ~NamedFilesCheck();
  NamedFilesCheck(const NamedFilesCheck&) = delete;
  NamedFilesCheck& operator=(const NamedFilesCheck&) = delete;

  // What ends the run before anything is written: a file both read and
  // written, or a file name no file can have (on the line that begins at
  // byte line_start of InFile).
  struct Finding {
    std::string name;
    bool unnameable = false;
    std::uint64_t line_start = 0;
  };

  // Whether the read-ahead runs on a thread of its own.
  bool apart() const { return thread_.joinable(); }
  // Waits for the read-ahead; at the first clash it found, writes the
  // refusal and ends the run with status 2 (refuse_clash), or at a file name
  // no file can have, the message (unnameable_file_line) and the end at its
  // line; what reading InFile threw is thrown instead. Called once.
  void take_verdict(common::Console& console);

 private:
  // Reads InFile ahead; `apart`: on the thread of its own.
  void find(bool apart);

  // Copies, so that the check may outlive the caller's names and sets.
  std::string in_file_;
  OutputNames outputs_;
  common::FileSet inputs_;
  int apart_workers_;
  std::atomic<bool> stop_{false};
  std::optional<Finding> finding_;  // the first, in the order of InFile's lines
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace assign
