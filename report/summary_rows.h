// The lines of a run's CSV summary and GSPRO file, read back for the report.
//
// The summary: five header lines ("Mech:,", "Input:,", "Output:,", an empty
// line, the column line), then one row per profile in the order the profiles
// were finished (a profile row with its Msg field and nine figures, or an
// error row), then the notes on the mixtures (",[a],..." to ",[d],...").
// Names are never quoted and may hold commas, so rows are taken apart from
// the right, where the fields have a fixed shape.
//
// A figure that did not fit its column was written as asterisks; it reads as
// NaN (reals) or -1 (counts): known to be there, value unknown.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace report {

// Indices of the seven reals of a profile row, in column order.
enum Figure { kInputWt, kAsnFrc, kUNRfrc, kNVfrc, kNOAfrc, kUNKfrc, kNVOCfrc, kFigureCount };

enum class RowKind { kProfile, kError, kNoMass, kNotFound };

struct SummaryRow {
  RowKind kind = RowKind::kProfile;
  std::string name;
  std::string msg;       // "ok", "[a]".."[d]"; empty for error rows
  std::string compound;  // the compound of a "Not found: " row
  std::array<double, kFigureCount> figures{};
  int compounds = 0;  // -1 when written as asterisks
  int lines = 0;      // Asn's: GSPRO lines of the profile; -1 when asterisks
};

// The header line expected at 1-based position `line` (1 to 5) when `text` is
// not it: a short description of what was expected. Empty when it matches.
std::string header_mismatch(int line, std::string_view text);

// The value after the label of header line 1, 2 or 3 ("Mech:," ...).
std::string_view header_value(std::string_view text);

// The row's message column as the summary writes it: "ok" or a note mark for
// a profile, "Error", "No mass" or "Not found: " and the compound.
std::string row_message(const SummaryRow& row);

// A profile row or an error row; nullopt when the line is neither.
std::optional<SummaryRow> parse_summary_row(std::string_view text);

// The letter of a note line (",[a],Used to ..."), or 0 when it is not one.
char parse_note(std::string_view text);

// One GSPRO line of a known profile: "name,TOG,species,split,1.0,fraction".
struct GsproLine {
  std::string_view species;
  double split = 0.0;     // NaN when written as asterisks
  double fraction = 0.0;  // NaN when written as asterisks
};

// True when `text` begins with the prefix of `profile`'s lines ("name,TOG,").
bool belongs_to(std::string_view text, std::string_view profile);

// Reads the fields after the prefix of a line that belongs to `profile`.
// Returns what is wrong with the line, or an empty text when it reads.
std::string parse_gspro_line(std::string_view text, std::string_view profile, GsproLine& out);

// A number as the writers leave it: blanks around it, or all asterisks
// (NaN). nullopt when it is not a number.
std::optional<double> read_figure(std::string_view field);
// A count (blank padded integer) or all asterisks (-1).
std::optional<int> read_count(std::string_view field);

}  // namespace report
