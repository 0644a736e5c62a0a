/*
 * Turns a run summary and its GSPRO file, read in step, into one HTML page. make_report checks the
 * five header lines, then takes each summary row in turn, pulls that profile's lines from the
 * GSPRO file into a RunDigest and puts the finished table row in a scratch file. Both inputs must
 * therefore list the profiles in the same order, and both must be used up at the end. Unusable
 * input travels as BadInput up to run_runreport, which prints it, while output trouble leaves as
 * common::IoFailure.
 */
#include "report/runreport.h"

#include <cstdio>
#include <memory>
#include <string_view>

#include "assign/model_species.h"
#include "common/run_end.h"
#include "report/html_page.h"
#include "report/run_digest.h"
#include "report/summary_rows.h"

namespace report {
namespace {

constexpr std::string_view kProgram = "runreport";
// Lines of both files are far shorter; a line this long is not theirs.
constexpr std::size_t kMaxLine = 4096;

// An input that cannot be used; the message names the file and line.
struct BadInput {
  std::string message;
};

[[noreturn]] void bad_line(const std::string& path, long line, const std::string& what) {
  throw BadInput{path + ", line " + std::to_string(line) + ": " + what};
}

// A file read line by line, with the number of the last line read.
class NumberedLines {
 public:
  // The member initialiser opens the reader first, so the null test turns a failed open into
  // BadInput before next() or path() can use the pointer.
  explicit NumberedLines(const std::string& path) : file_(common::LineReader::open(path)) {
    if (!file_) throw BadInput{path + ": cannot be opened"};
  }
  bool next(std::string& line) {
    if (!file_->next(line, kMaxLine)) return false;
    ++number_;
    // The number is raised before this test so that the message names the offending line itself. A
    // line of 4095 characters passes and one of 4096 is refused.
    if (line.size() >= kMaxLine)
      bad_line(path(), number_, "longer than " + std::to_string(kMaxLine - 1) + " characters");
    return true;
  }
  long number() const { return number_; }
  const std::string& path() const { return file_->path(); }

 private:
  std::unique_ptr<common::LineReader> file_;
  long number_ = 0;
};

// The GSPRO file with one line of look-ahead.
class GsproLines {
 public:
  // The first line is read at once, so has_line() and line() can be used straight after
  // construction, and an overlong first line already throws here.
  explicit GsproLines(const std::string& path) : lines_(path) { advance(); }
  bool has_line() const { return has_; }
  const std::string& line() const { return line_; }
  // This is the number of the look-ahead line. Once the input has ended it stays at the last line
  // read, so it then equals the count of lines, which the "ends after" message relies on.
  long number() const { return lines_.number(); }
  const std::string& path() const { return lines_.path(); }
  void advance() { has_ = lines_.next(line_); }

 private:
  NumberedLines lines_;
  std::string line_;
  bool has_ = false;
};

// Reads the GSPRO lines of one profile row into the digest.
void read_profile_lines(GsproLines& gspro, const SummaryRow& row, long summary_line,
                        const std::string& summary_path, RunDigest& digest) {
  const std::string context =
      "profile " + row.name + " (" + summary_path + ", line " + std::to_string(summary_line) + ")";
  // A count written as asterisks (1000 or more) leaves the lines to be taken
  // while they carry the profile's name.
  for (int i = 0; row.lines < 0 || i < row.lines; ++i) {
    const bool ours = gspro.has_line() && belongs_to(gspro.line(), row.name);
    // With an unknown count, the end of the file or another profile's line simply ends the
    // profile. That line stays as look-ahead for the next row.
    if (row.lines < 0 && !ours) return;
    if (!gspro.has_line())
      throw BadInput{gspro.path() + ": ends after " + std::to_string(gspro.number()) +
                     " lines, before line " + std::to_string(i + 1) + " of " +
                     std::to_string(row.lines) + " of " + context};
    if (!ours)
      bad_line(gspro.path(), gspro.number(),
               "expected line " + std::to_string(i + 1) + " of " + std::to_string(row.lines) +
                   " of " + context + ", found a line of another profile");
    // The species in parsed is a view into gspro.line(), so the digest has to take the line before
    // advance() overwrites that text.
    GsproLine parsed;
    const std::string problem = parse_gspro_line(gspro.line(), row.name, parsed);
    if (!problem.empty()) bad_line(gspro.path(), gspro.number(), "not a GSPRO line: " + problem);
    if (!digest.add_line(parsed.species, parsed.split, parsed.fraction))
      bad_line(gspro.path(), gspro.number(),
               "more than " + std::to_string(kMaxSpecies) + " distinct model species");
    gspro.advance();
  }
}

// Keeps the messages the model species loader writes on standard output, one
// list-form record each, joined by "; " without their leading blanks.
class LoaderMessages : public common::Console {
 public:
  void out(std::string_view record) override { keep(record); }
  void err(std::string_view) override {}
  const std::string& text() const { return text_; }

 private:
  void keep(std::string_view record) {
    while (!record.empty() && record.front() == ' ') record.remove_prefix(1);
    if (!text_.empty()) text_ += "; ";
    text_ += record;
  }
  std::string text_;
};

MolecularWeights read_weights(const std::string& path) {
  // Declared outside the try block so that the handler can still read what the loader said before
  // it gave up.
  LoaderMessages messages;
  try {
    const assign::ModelSpeciesTable table = assign::load_model_species(path, messages);
    MolecularWeights weights;
    for (const assign::ModelSpecies& s : table.entries())
      weights.emplace(std::string(s.name.trimmed()), static_cast<double>(s.mw));
    return weights;
  } catch (const common::RunEnd&) {
    // The loader ends a run by throwing RunEnd. Here that becomes an ordinary BadInput, so a bad
    // species file is reported like the other inputs.
    throw BadInput{path + ": not a model species file: " + messages.text()};
  }
}

// Owns a temporary file that the C library deletes on closing. Copying is ruled out because two
// owners would close the same stream twice. If the constructor throws, the destructor does not
// run, so fclose never sees a null pointer.
struct ScratchFile {
  ScratchFile() : file(std::tmpfile()) {
    if (file == nullptr)
      throw common::IoFailure("cannot create", "a scratch file", "no temporary file");
  }
  ~ScratchFile() { std::fclose(file); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  std::FILE* file;
};

void write_scratch(std::FILE* file, std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), file) != text.size())
    throw common::IoFailure("cannot write", "a scratch file", "write failed");
}

// Needs at least four arguments, which run_runreport has checked. The output is opened only after
// both inputs have been read to the end, so a BadInput leaves an existing page at that path
// untouched.
common::ExitStatus make_report(std::span<const std::string> args) {
  PageSources sources;
  sources.summary_path = args[1];
  sources.gspro_path = args[2];
  const std::string& out_path = args[3];
  MolecularWeights weights;
  if (args.size() > 4) {
    sources.species_path = args[4];
    weights = read_weights(sources.species_path);
  }

  NumberedLines summary(sources.summary_path);
  GsproLines gspro(sources.gspro_path);
  std::string line;
  for (int i = 1; i <= 5; ++i) {
    if (!summary.next(line))
      throw BadInput{summary.path() + ": not a run summary: it ends after " +
                     std::to_string(i - 1) + " lines, within the five header lines"};
    const std::string expected = header_mismatch(i, line);
    if (!expected.empty()) bad_line(summary.path(), i, "not a run summary: expected " + expected);
    if (i == 1) sources.mech = header_value(line);
    if (i == 2) sources.input = header_value(line);
    if (i == 3) sources.output = header_value(line);
  }

  RunDigest digest;
  ScratchFile rows;
  // Set by the first note and never cleared: notes may follow rows, but a profile or error row
  // after a note is refused.
  bool in_notes = false;
  while (summary.next(line)) {
    std::optional<SummaryRow> row = parse_summary_row(line);
    if (!row) {
      const char note = parse_note(line);
      if (note == 0)
        bad_line(summary.path(), summary.number(),
                 "neither a profile row, an error row nor a note");
      digest.add_note(note);
      in_notes = true;
      continue;
    }
    if (in_notes) bad_line(summary.path(), summary.number(), "a profile row after the notes");
    // Error rows have no GSPRO lines, so the look-ahead must not move for them.
    if (row->kind == RowKind::kProfile)
      read_profile_lines(gspro, *row, summary.number(), summary.path(), digest);
    // The row is moved away here, so its lines have to be read before this call.
    const ProfileView& view = digest.end_profile(std::move(*row), summary.number());
    // The separator goes in front of a row rather than behind it, so no comma trails after the
    // last one, whose position is not known while reading.
    write_scratch(rows.file, (view.order > 1 ? ",\n" : "\n") + table_row(view));
  }
  if (gspro.has_line())
    bad_line(gspro.path(), gspro.number(), "a line after those of the summary's last profile row");

  std::FILE* out = std::fopen(out_path.c_str(), "wb");
  if (out == nullptr) throw common::IoFailure("cannot create", out_path, "open failed");
  try {
    // The page is written while rows is still open, since the table rows are read back from that
    // scratch file.
    write_page(out, out_path, sources, digest, weights, rows.file);
  } catch (...) {
    std::fclose(out);
    throw;
  }
  // Buffered data may reach the disk only at this point, so a full disk can first show up as a
  // failed close.
  if (std::fclose(out) != 0) throw common::IoFailure("cannot write", out_path, "close failed");
  return common::ExitStatus::kSuccess;
}

}  // namespace

void write_usage(common::Console& console) {
  for (const char* record : {
           "Use: runreport CSVfile GSPfile HTMLfile [MSfile], where",
           "",
           "CSVfile  ... CSV summary of a Quorvel run (OutFile.CSV)",
           "GSPfile  ... GSPRO file of the same run (OutFile.GSP)",
           "HTMLfile ... report page to write: one self-contained HTML file",
           "MSfile   ... optional: the mechanism's model species file (MechID + MS.DAT),",
           "             for molecular weights and a check of the model species names",
           "",
           "Exit status: 0 page written; 1 an input cannot be opened or read (the",
           "message names the file and line); 2 missing arguments or an output failure.",
       })
    console.out(record);
}

int run_runreport(std::span<const std::string> args, common::Console& console) {
  // The page is closed where it is written; nothing is left open here.
  return common::run_to_exit_status(
      kProgram, console,
      [&]() -> common::ExitStatus {
        if (args.size() < 4) {
          write_usage(console);
          return common::ExitStatus::kFailure;
        }
        // Only BadInput is handled here. An IoFailure passes through to run_to_exit_status, which
        // chooses the status for it.
        try {
          return make_report(args);
        } catch (const BadInput& bad) {
          console.err(std::string(kProgram) + ": " + bad.message);
          return common::ExitStatus::kInputFailure;
        }
      },
      [] {});
}

}  // namespace report
