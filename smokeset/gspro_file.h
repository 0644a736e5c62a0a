// The files smokeset writes, in EPA's layout: GSPRO lines (profile,
// pollutant, model species, split factor, divisor, mass fraction) and GSCNV
// lines (input pollutant, output pollutant, profile, factor), each line ended
// by LF as in EPA's files. Header lines begin with "#" in column 1, where
// SMOKE's readers take them as headers. Before a file is kept its lines are
// held to SMOKE's rules (no profile, pollutant and species twice, no zero
// divisor, finite numbers): a line that breaks one is a fault of the program,
// not of the user's data, and throws ProgramFault.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>

namespace smokeset {

// A line that SMOKE would reject, about to be written.
class ProgramFault : public std::logic_error {
 public:
  explicit ProgramFault(const std::string& what)
      : std::logic_error("program fault, nothing kept: " + what) {}
};

// A text file written through a buffer; every failure throws
// common::Failure naming the file. The file is closed by close() or, after
// a failure, by the destructor.
class TextFile {
 public:
  // Creates (or replaces) the file at path; `shown` is the name messages use.
  TextFile(const std::string& path, std::string shown);
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  void line(std::string_view text);  // appends LF
  void close();

 private:
  void flush();
  std::FILE* file_ = nullptr;
  std::string shown_;
  std::string buffer_;
};

// EPA's number forms: "%.6E" (7.300000E-03) and "%.8f" (1.17481203), each
// rounded from the exact binary value as C's printf does.
void append_exponent(std::string& out, double value);
void append_fixed8(std::string& out, double value);

// A header line "#KEY" padded to 20 columns, a blank and the value.
std::string header_line(std::string_view key, std::string_view value);
// The #NHAP line of an INTEGRATE run: one species of the toxics table,
// which the pollutant leaves out ("#NHAP  " and the pollutant padded to 19
// columns, a blank and the species), in column 1 where SMOKE reads it.
std::string nhap_line(std::string_view pollutant, std::string_view species);

class GsproFile {
 public:
  explicit GsproFile(TextFile& file) : file_(file) {}

  // A header line; it must begin with "#" and come before the first data line.
  void header(std::string_view text);
  // One data line. The lines of one profile and pollutant come together.
  void line(std::string_view profile, std::string_view pollutant, std::string_view species,
            double split, double divisor, double mass_fraction);
  std::size_t lines() const { return lines_; }

 private:
  TextFile& file_;
  std::string record_;
  std::string group_;  // profile and pollutant of the lines being written
  std::unordered_set<std::string> group_species_;
  std::unordered_set<std::string> groups_done_;
  std::size_t lines_ = 0;
};

class GscnvFile {
 public:
  explicit GscnvFile(TextFile& file) : file_(file) {}

  void header(std::string_view text);
  // One line of the "#BY PROFILE" section (written by the caller as a header).
  void line(std::string_view input_pollutant, std::string_view output_pollutant,
            std::string_view profile, double factor);

 private:
  TextFile& file_;
  std::string record_;
  std::unordered_set<std::string> keys_;
  bool data_ = false;
};

}  // namespace smokeset
