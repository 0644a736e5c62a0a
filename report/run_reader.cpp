/*
 * Reads a run's summary and GSPRO file in step, checking that each profile row is matched by its
 * own GSPRO lines. The constructor checks the summary's header and loads the first GSPRO line;
 * from then on one GSPRO line is always held ahead. read_profile_lines() consumes held lines while
 * they belong to the current row, and leaves the next profile's first line waiting. A mismatch
 * ends the reading with a BadInput that names the file and, where there is one, the line.
 */
#include "report/run_reader.h"

#include <utility>

#include "report/summary_rows.h"

namespace report {
namespace {

[[noreturn]] void bad_line(const Lines& lines, const std::string& what) {
  throw BadInput{lines.path(), lines.number(), what};
}

common::TextBuffer buffer_of(std::string_view bytes) {
  common::TextBuffer buffer;
  buffer.append(bytes);
  return buffer;
}

}  // namespace

std::string BadInput::message() const {
  if (line <= 0) return file + ": " + text;
  return file + ":" + std::to_string(line) + ": " + text;
}

bool Lines::next(std::string_view& line) {
  if (!read(line)) return false;
  // Counted before the length test, so the error names the long record itself. A record of 4095
  // characters passes, one of 4096 does not.
  ++number_;
  if (line.size() >= kMaxLine)
    throw BadInput{path_, number_, "longer than " + std::to_string(kMaxLine - 1) + " characters"};
  return true;
}

FileLines::FileLines(const std::string& path) : Lines(path), file_(common::LineReader::open(path)) {
  if (!file_) throw BadInput{path, 0, "cannot be opened"};
}

bool FileLines::read(std::string_view& line) {
  return file_->next_view(line, kMaxLine);
}

// lines_ reads from text_, so text_ must stay declared before it: members are initialised in the
// order of their declaration.
MemoryLines::MemoryLines(std::string name, std::string_view bytes)
    : Lines(std::move(name)), text_(buffer_of(bytes)), lines_(text_) {}

bool MemoryLines::read(std::string_view& line) {
  return lines_.next_view(line, kMaxLine);
}

RunReader::RunReader(Lines& summary, Lines& gspro) : summary_(summary), gspro_(gspro) {
  std::string_view line;
  for (int i = 1; i <= 5; ++i) {
    if (!summary_.next(line))
      throw BadInput{summary_.path(), 0,
                     "not a run summary: it ends after " + std::to_string(i - 1) +
                         " lines, within the five header lines"};
    const std::string expected = header_mismatch(i, line);
    if (!expected.empty()) bad_line(summary_, "not a run summary: expected " + expected);
    if (i == 1) header_.mech = header_value(line);
    if (i == 2) header_.input = header_value(line);
    if (i == 3) header_.output = header_value(line);
  }
  // Needed before the first row is read, since read_profile_lines() looks at the held line before
  // it fetches another.
  advance_gspro();
}

// The only place that reads from gspro_, which keeps the view in gspro_line_ valid between calls.
void RunReader::advance_gspro() {
  gspro_has_ = gspro_.next(gspro_line_);
}

void RunReader::bad_summary_line(const std::string& what) const {
  bad_line(summary_, what);
}

void RunReader::left_over() const {
  bad_line(gspro_, "a line after those of the summary's last profile row");
}

// The GSPRO lines of one profile row, into the digest.
void RunReader::read_profile_lines(const SummaryRow& row, RunDigest& digest) {
  const std::string context = "profile " + row.name + " (" + summary_.path() + ":" +
                              std::to_string(summary_.number()) + ")";
  // A count written as asterisks (1000 or more) leaves the lines to be taken
  // while they carry the profile's name.
  for (int i = 0; row.lines < 0 || i < row.lines; ++i) {
    const bool ours = gspro_has_ && belongs_to(gspro_line_, row.name);
    // Tested before the end of the file, because with an unknown count running out of lines is a
    // normal end of the profile.
    if (row.lines < 0 && !ours) return;
    if (!gspro_has_)
      throw BadInput{gspro_.path(), 0,
                     "ends after " + std::to_string(gspro_.number()) + " lines, before line " +
                         std::to_string(i + 1) + " of " + std::to_string(row.lines) + " of " +
                         context};
    // Must follow the end-of-file test: `ours` is also false when no line is held, and there would
    // be no other profile's line to report.
    if (!ours)
      bad_line(gspro_, "expected line " + std::to_string(i + 1) + " of " +
                           std::to_string(row.lines) + " of " + context +
                           ", found a line of another profile");
    GsproLine parsed;
    const std::string problem = parse_gspro_line(gspro_line_, row.name, parsed);
    if (!problem.empty()) bad_line(gspro_, "not a GSPRO line: " + problem);
    if (!digest.add_line(parsed.species, parsed.split, parsed.fraction))
      bad_line(gspro_, "more than " + std::to_string(kMaxSpecies) + " distinct model species");
    // Comes after parsing and adding, because fetching the next line ends the validity of the
    // current view.
    advance_gspro();
  }
}

}  // namespace report
