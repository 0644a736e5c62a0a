// Reading a run back: its CSV summary and GSPRO file side by side, row by
// row. The reader takes lines from a Lines source, a file or bytes in memory
// (so that a fuzz target runs it without files). Everything that is not what
// the writers produce is a BadInput, located at its file and line.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/text/line_reader.h"
#include "common/text/text_lines.h"
#include "report/run_digest.h"
#include "report/summary_rows.h"

namespace report {

// An input that cannot be used: where it is and what is wrong.
struct BadInput {
  std::string file;
  long line = 0;  // 0 when the fault is the file's as a whole
  std::string text;
  // "file:line: text", or "file: text" without a line.
  std::string message() const;
};

// The records of one input. A record longer than kMaxLine - 1 characters is
// a BadInput: lines of the files read here are far shorter.
class Lines {
 public:
  static constexpr std::size_t kMaxLine = 4096;
  virtual ~Lines() = default;
  // The next record (a view valid until the next call); false at the end.
  bool next(std::string_view& line);
  long number() const { return number_; }
  const std::string& path() const { return path_; }

 protected:
  explicit Lines(std::string path) : path_(std::move(path)) {}
  virtual bool read(std::string_view& line) = 0;

 private:
  std::string path_;
  long number_ = 0;
};

// A file's records; BadInput when it cannot be opened.
class FileLines : public Lines {
 public:
  explicit FileLines(const std::string& path);

 private:
  bool read(std::string_view& line) override;
  std::unique_ptr<common::LineReader> file_;
};

// The records of bytes in memory, read as a file holding them would be.
class MemoryLines : public Lines {
 public:
  MemoryLines(std::string name, std::string_view bytes);

 private:
  bool read(std::string_view& line) override;
  common::TextBuffer text_;
  common::TextLines lines_;
};

// What the summary's header records of the run.
struct RunHeader {
  std::string mech;
  std::string input;
  std::string output;
};

class RunReader {
 public:
  // Reads and checks the summary's five header lines.
  RunReader(Lines& summary, Lines& gspro);
  const RunHeader& header() const { return header_; }
  // Reads the next row of the summary, and the GSPRO lines it owns into
  // `digest` (the caller then ends the profile there, with row_line());
  // nullopt once the summary has ended and no GSPRO line is left over. Notes
  // are handed to the digest, and their lines to `on_note`, as they pass.
  template <typename OnNote>
  std::optional<SummaryRow> next(RunDigest& digest, OnNote&& on_note);
  std::optional<SummaryRow> next(RunDigest& digest) {
    return next(digest, [](char, std::string_view) {});
  }
  // The summary line of the row last returned.
  long row_line() const { return summary_.number(); }

 private:
  void read_profile_lines(const SummaryRow& row, RunDigest& digest);
  void advance_gspro();
  [[noreturn]] void bad_summary_line(const std::string& what) const;
  [[noreturn]] void left_over() const;

  Lines& summary_;
  Lines& gspro_;
  RunHeader header_;
  std::string_view gspro_line_;
  bool gspro_has_ = false;
  bool in_notes_ = false;
};

template <typename OnNote>
std::optional<SummaryRow> RunReader::next(RunDigest& digest, OnNote&& on_note) {
  std::string_view line;
  while (summary_.next(line)) {
    std::optional<SummaryRow> row = parse_summary_row(line);
    if (!row) {
      const char note = parse_note(line);
      if (note == 0) bad_summary_line("neither a profile row, an error row nor a note");
      digest.add_note(note);
      on_note(note, line);
      in_notes_ = true;
      continue;
    }
    if (in_notes_) bad_summary_line("a profile row after the notes");
    if (row->kind == RowKind::kProfile) read_profile_lines(*row, digest);
    return row;
  }
  if (gspro_has_) left_over();
  return std::nullopt;
}

}  // namespace report
