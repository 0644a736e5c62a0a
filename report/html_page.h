// The report page: one self-contained HTML file (inline style, inline SVG
// figures, a short inline script for the profile table; nothing fetched).
// The profile table's data is written first to a scratch file, row by row as
// the run is read, and copied into the page at the end, so the page is
// written in one pass whatever the size of the run.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "report/profile_compounds.h"
#include "report/run_digest.h"
#include "report/sha256.h"

namespace report {

// Text made safe for HTML: markup characters escaped, bytes that are not
// UTF-8 replaced by U+FFFD.
std::string html_text(std::string_view text);
// Text with bytes that are not UTF-8 replaced by U+FFFD, nothing else changed.
std::string valid_utf8(std::string_view text);
// A JSON string literal (quotes included) that is also safe inside a script
// element.
std::string json_text(std::string_view text);

// The stacked bar of a class split, as an inline SVG element.
std::string class_bar(const std::array<double, kClassCount>& split, double non_voc,
                      const char* css_class = "bar");

// One row of the profile table's data (a JSON array, no separator).
std::string table_row(const ProfileView& view);

// What the page says about where its figures come from.
struct PageSources {
  std::string summary_path;
  std::string gspro_path;
  std::string species_path;  // empty when no model species file was given
  std::string mech;
  std::string input;
  std::string output;
  // Provenance: every file the page was made from, with its checksum.
  struct File {
    std::string role;  // "CSV summary", "model species file", ...
    std::string path;
    FileDigest digest;
  };
  std::vector<File> files;
  std::string more_files;  // a line after the files' table, when they were too many
  std::string written_at;  // empty unless a time was asked for
  // The compounds behind the unassigned, non-volatile and unknown shares
  // over the run; null when the run's input was not read.
  const BehindTotals* behind = nullptr;
};

// Molecular weights by model species name, from the model species file.
using MolecularWeights = std::map<std::string, double, std::less<>>;

// Writes the page to `out`. `table_rows` holds the rows written by
// table_row(), separated by commas; it is read from its start.
void write_page(std::FILE* out, const std::string& out_path, const PageSources& sources,
                const RunDigest& digest, const MolecularWeights& weights, std::FILE* table_rows);

}  // namespace report
