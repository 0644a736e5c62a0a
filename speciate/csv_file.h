// Comma-separated tables as published with the SPECIATE data: a header record
// naming the columns, then one record per line. A field in double quotes may
// hold commas; two double quotes inside it stand for one. A table is read
// from a file or from bytes in memory (the fuzz targets and tests), record by
// record; every fault names the table and the line.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/text/console.h"
#include "common/text/line_reader.h"

namespace speciate {

// Splits one record into its fields. Returns false when a quoted field is not
// closed.
bool split_csv(std::string_view record, std::vector<std::string>& fields);

// Where a reader's messages go: standard output in list form (mechgen's
// messages), or standard error as lines that begin with the program's name
// and ": ", the record shown with unsafe bytes escaped (smokeset's).
struct Messages {
  common::Console& console;
  bool to_error = false;
  std::string_view program = {};
  void line(std::string_view text) const;
};

// A table's source: a file by name, or bytes in memory under a name that the
// messages use.
class CsvInput {
 public:
  // A file (implicit, so that a path serves wherever an input is asked for).
  CsvInput(std::string path) : name_(std::move(path)) {}  // NOLINT(google-explicit-constructor)
  static CsvInput memory(std::string name, std::string_view bytes) {
    CsvInput in(std::move(name));
    in.bytes_ = bytes;
    in.in_memory_ = true;
    return in;
  }
  const std::string& name() const { return name_; }
  bool in_memory() const { return in_memory_; }
  std::string_view bytes() const { return bytes_; }

 private:
  std::string name_;
  std::string_view bytes_;
  bool in_memory_ = false;
};

// A table read record by record, its columns found by their header names.
class CsvFile {
 public:
  // Opens the table and reads its header record. Ends the run with status 1
  // (after a message) when the file cannot be opened, is empty, or lacks one
  // of the columns asked for.
  CsvFile(const CsvInput& input, const std::vector<std::string_view>& columns,
          const Messages& messages);
  // The same, messages on standard output (mechgen's way).
  CsvFile(const CsvInput& input, const std::vector<std::string_view>& columns,
          common::Console& console)
      : CsvFile(input, columns, Messages{console, false}) {}

  // Reads the next record into values (one per column asked for, in that
  // order). Blank lines are passed over. Returns false at the end of the
  // table; ends the run with status 1 when a record is malformed or too short.
  bool next(std::vector<std::string>& values);

  // Reports a bad value of the current record ("file:line: what") and ends the
  // run with status 1.
  [[noreturn]] void fail(std::string_view what) const;

  long line_number() const { return line_number_; }
  const std::string& name() const { return input_.name(); }
  const Messages& messages() const { return messages_; }

 private:
  bool read_line();

  CsvInput input_;
  Messages messages_;
  std::unique_ptr<common::LineReader> reader_;
  std::size_t offset_ = 0;  // in the bytes of an input in memory
  std::vector<std::size_t> positions_;
  std::vector<std::string> fields_;
  std::string line_;
  long line_number_ = 0;
};

}  // namespace speciate
