// The tidy table of a run: one header row, then one row per row of the
// summary (profile rows and error rows alike), the note that explains the
// row's marker as a column of its own, fields quoted only where they must be
// (a comma, a double quote, a line end, or blanks at either end), every line
// ended by LF, text in UTF-8. A figure written as asterisks, or one that an
// error row has not, is an empty field. So pandas.read_csv and R's read.csv
// read it with no options.
//
// Columns: row (1-based position in the summary), profile, profile_name
// (from a profiles table), msg (ok, [a]-[d], Error, No mass, Not found:
// NAME), InputWt, AsnFrc, UNRfrc, NVfrc, NOAfrc, UNKfrc, nVOCfrc, Compounds,
// Asns (the summary's Asn's), gspro_lines, fraction_sum (sum of the
// profile's GSPRO mass fractions), compounds_behind (the compounds behind
// its unassigned, non-volatile and unknown shares, when the run's input was
// read), csv_line (line of the CSV summary), note.
//
// The notes of the summary come after its rows, so the rows are kept in a
// scratch file and the table is written once the summary has been read.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "report/run_digest.h"

namespace report {

// A field as the table writes it: quoted when it must be, valid UTF-8.
std::string tidy_field(std::string_view text);

class TidyTable {
 public:
  TidyTable();
  ~TidyTable();
  TidyTable(const TidyTable&) = delete;
  TidyTable& operator=(const TidyTable&) = delete;

  void add(const ProfileView& view, std::string_view profile_name, std::string_view behind);
  // The note line of the summary for marker [letter] (",[a],Used to ...").
  void set_note(char letter, std::string_view note_line);
  // Writes the table to `path` (replaced when it exists).
  void write(const std::string& path);

 private:
  std::FILE* rows_;
  std::array<std::string, 4> notes_;
};

}  // namespace report
