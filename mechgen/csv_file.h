// Comma-separated tables as published with the SPECIATE data: a header record
// naming the columns, then one record per line. A field in double quotes may
// hold commas; two double quotes inside it stand for one.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/line_io.h"

namespace mechgen {

// Splits one record into its fields. Returns false when a quoted field is not
// closed.
bool split_csv(std::string_view record, std::vector<std::string>& fields);

// A table read record by record, its columns found by their header names.
class CsvFile {
 public:
  // Opens the file and reads its header record. Ends the run with status 1
  // (after a message) when the file cannot be opened, is empty, or lacks one
  // of the columns asked for.
  CsvFile(const std::string& path, const std::vector<std::string_view>& columns,
          common::Console& console);

  // Reads the next record into values (one per column asked for, in that
  // order). Blank lines are passed over. Returns false at the end of the file;
  // ends the run with status 1 when a record is malformed or too short.
  bool next(std::vector<std::string>& values);

  // Reports a bad value of the current record ("file:line: what") and ends the
  // run with status 1.
  [[noreturn]] void fail(std::string_view what) const;

  long line_number() const { return line_number_; }

 private:
  std::string path_;
  common::Console& console_;
  std::unique_ptr<common::LineReader> reader_;
  std::vector<std::size_t> positions_;
  std::vector<std::string> fields_;
  std::string line_;
  long line_number_ = 0;
};

}  // namespace mechgen
