/*
 * Builds the tidy table in two stages, because the notes on marked rows become known only after
 * the rows. add puts each row into a scratch file with a marker character in front and the note
 * column left open, and set_note keeps the note texts by letter. write then goes through the
 * scratch file from its start, swaps each marker for its note and produces the final file, so it
 * belongs after the last add and set_note.
 */
#include "report/tidy_table.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/system/platform.h"
#include "report/html_page.h"

namespace report {
namespace {

constexpr std::string_view kHeader =
    "row,profile,profile_name,msg,InputWt,AsnFrc,UNRfrc,NVfrc,NOAfrc,UNKfrc,nVOCfrc,Compounds,"
    "Asns,gspro_lines,fraction_sum,compounds_behind,csv_line,note\n";

// The default texts of the markers, as the summary's notes word them.
constexpr std::array<std::string_view, 4> kMarkerNotes = {
    "Used to assign model species to unknown mass",
    "Used to assign model species to unassigned moles",
    "Negative UNKfrc indicates that model species were assigned to unknown mass",
    "Negative NOAfrc indicates that model species were assigned to unassigned moles"};

// NaN and infinities become an empty field, so a figure lost to asterisks shows as missing. The
// pattern must take exactly one double.
std::string number(double value, const char* pattern) {
  if (!std::isfinite(value)) return {};
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, pattern, value);
  return buffer;
}

// The note of an error row; the marker rows' notes come from the summary.
std::string_view error_note(RowKind kind) {
  switch (kind) {
    case RowKind::kError:
      return "a compound line of the profile has no readable mass; the run ended here";
    case RowKind::kNotFound:
      return "a compound of the profile is not in the compound table; the run ended here";
    case RowKind::kNoMass:
      return "the profile's masses add up to zero; nothing was written for it";
    default:
      return {};
  }
}

// Reads errno at once, so no other library call may come between the failure and this one.
[[noreturn]] void scratch_failure(const char* what) {
  throw common::Failure::io(what, "the tidy table's scratch file", std::strerror(errno));
}

}  // namespace

std::string tidy_field(std::string_view text) {
  const std::string clean = valid_utf8(text);
  // Blanks at either end are quoted too, so that they are visibly part of the value.
  const bool quote = clean.find_first_of(",\"\r\n") != std::string::npos ||
                     (!clean.empty() && (clean.front() == ' ' || clean.back() == ' '));
  if (!quote) return clean;
  std::string out = "\"";
  for (char c : clean) {
    // A quote inside the field is doubled: a"b,c becomes "a""b,c".
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

TidyTable::TidyTable() : rows_(std::tmpfile()) {
  // Throwing here means the destructor never runs, so it needs no test for null.
  if (rows_ == nullptr) scratch_failure("cannot create");
}

TidyTable::~TidyTable() {
  std::fclose(rows_);
}

void TidyTable::add(const ProfileView& view, std::string_view profile_name,
                    std::string_view behind) {
  const SummaryRow& r = view.row;
  const bool figures = r.kind == RowKind::kProfile;
  // The marker's letter (or '-') first: the note is filled in when written.
  std::string line(1, figures && r.msg.size() == 3 ? r.msg[1] : '-');
  // No comma follows the marker: row 12 with the message "[b]" starts as "b12,".
  line += std::to_string(view.order) + ',' + tidy_field(r.name) + ',' + tidy_field(profile_name) +
          ',' + tidy_field(row_message(r));
  // Error rows get empty fields in place of figures, which keeps the number of columns equal to
  // the header's.
  for (double f : r.figures) line += ',' + (figures ? number(f, "%.4f") : std::string());
  for (int count : {r.compounds, r.lines})
    line += ',' + (figures && count >= 0 ? std::to_string(count) : std::string());
  line += ',' + (figures ? std::to_string(view.gspro_lines) : std::string());
  line += ',' + (figures ? number(view.fraction_sum, "%.7f") : std::string());
  line += ',' + tidy_field(behind) + ',' + std::to_string(view.summary_line) + ',';
  // Error rows carry the marker '-', so write adds nothing to the note placed here.
  if (!figures) line += tidy_field(error_note(r.kind));
  line += '\n';
  if (std::fwrite(line.data(), 1, line.size(), rows_) != line.size())
    scratch_failure("cannot write");
}

// Expects a letter from 'a' to 'd' and a line that parse_note has accepted; the letter is the
// index and five characters are cut off. A second note for a letter replaces the first.
void TidyTable::set_note(char letter, std::string_view note_line) {
  // ",[a]," and the text.
  notes_[static_cast<std::size_t>(letter - 'a')] = std::string(note_line.substr(5));
}

void TidyTable::write(const std::string& path) {
  std::FILE* out = common::open_file(path, "wb");
  if (out == nullptr) throw common::Failure::io("cannot create", path, std::strerror(errno));
  std::string block(kHeader);
  const auto flush = [&] {
    if (std::fwrite(block.data(), 1, block.size(), out) != block.size()) {
      // errno is saved first because fclose may change it.
      const int error = errno;
      std::fclose(out);
      throw common::Failure::io("cannot write", path, std::strerror(error));
    }
    block.clear();
  };
  // Besides going back to the start, the seek is required between writing to a stream and reading
  // from it.
  if (std::fseek(rows_, 0, SEEK_SET) != 0) scratch_failure("cannot read");
  std::vector<char> line(1 << 16);
  // Rows are far shorter than the line buffer: names are cut to 16
  // characters, the compounds text to a few names per class.
  std::string row;
  // An int, so that EOF stays distinct from every byte value.
  int c;
  while ((c = std::fgetc(rows_)) != EOF) {
    if (c != '\n') {
      row += static_cast<char>(c);
      continue;
    }
    const char marker = row.empty() ? '-' : row[0];
    // Copies from the second character on, which drops the marker.
    block.append(row, 1);
    if (marker >= 'a' && marker <= 'd') {
      // A letter the summary gave no note for falls back on the default text.
      const std::string& note = notes_[static_cast<std::size_t>(marker - 'a')];
      block += tidy_field(note.empty() ? kMarkerNotes[static_cast<std::size_t>(marker - 'a')]
                                       : std::string_view(note));
    }
    block += '\n';
    row.clear();
    // Writing out at 64 KiB limits the memory used to about one block, however many rows there
    // are.
    if (block.size() >= (1u << 16)) flush();
  }
  // fgetc returns EOF for a read error as well as at the end; without this test a table cut short
  // would pass as complete.
  if (std::ferror(rows_)) scratch_failure("cannot read");
  // Writes what is left, which is the header alone when there were no rows.
  flush();
  if (std::fclose(out) != 0) throw common::Failure::io("cannot write", path, "close failed");
}

}  // namespace report
