/*
 * Formats GSPRO and GSCNV records in padded columns and writes them through a buffer, stopping the
 * run at a record that breaks the files' rules. GsproFile and GscnvFile check a record, build it
 * in a reused string and hand it to a TextFile, which they hold by reference and which must
 * outlive them. Header lines have to come before data lines. The TextFile must be closed with
 * close() at the end, because its destructor drops text still in the buffer.
 */
#include "smokeset/gspro_file.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "common/system/failure.h"
#include "common/system/platform.h"

namespace smokeset {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;

// Appends text padded with blanks to width (never cut: SMOKE splits fields
// at blanks, so a long name stays whole and only shifts the line).
void append_padded(std::string& out, std::string_view text, std::size_t width) {
  out.append(text);
  if (text.size() < width) out.append(width - text.size(), ' ');
}

// Pads what was appended to out since `start` with blanks to width.
void pad_from(std::string& out, std::size_t start, std::size_t width) {
  const std::size_t written = out.size() - start;
  if (written < width) out.append(width - written, ' ');
}

// A scientific form with 6 decimals always fits the 64 characters. A fixed form with 8 decimals
// needs 9 characters after the integer part, so 1E+60 (61 + 9 = 70) throws. Infinity and NaN would
// be written as words without an error, hence check_finite in the callers.
void append_number(std::string& out, double value, std::chars_format form, int precision) {
  char digits[64];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, form, precision);
  if (error != std::errc()) throw ProgramFault("a number does not fit its field");
  for (char* c = digits; c != end; ++c) {
    if (*c == 'e') *c = 'E';
  }
  out.append(digits, end);
}

void check_finite(double value, std::string_view what) {
  if (!std::isfinite(value)) throw ProgramFault(std::string(what) + " is not a finite number");
}

}  // namespace

TextFile::TextFile(const std::string& path, std::string shown) : shown_(std::move(shown)) {
  // Binary mode keeps LF from becoming CR LF on Windows.
  file_ = common::open_file(path, "wb");
  if (file_ == nullptr) throw common::Failure::io("cannot create", shown_, std::strerror(errno));
  // A buffer just below 65536 bytes can take one more line of 256 bytes, LF included, without
  // growing.
  buffer_.reserve(kBufferSize + 256);
}

TextFile::~TextFile() {
  if (file_ != nullptr) std::fclose(file_);
}

void TextFile::line(std::string_view text) {
  buffer_.append(text);
  buffer_ += '\n';
  if (buffer_.size() >= kBufferSize) flush();
}

void TextFile::flush() {
  if (buffer_.empty()) return;
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
    throw common::Failure::io("cannot write", shown_, std::strerror(errno));
  }
  buffer_.clear();
}

// file_ is cleared before fclose, so the destructor cannot close the stream again even when fclose
// fails. A full disk may show only here, when the C library writes out what it still holds. Call
// it once.
void TextFile::close() {
  flush();
  std::FILE* f = file_;
  file_ = nullptr;
  if (std::fclose(f) != 0) throw common::Failure::io("cannot close", shown_, std::strerror(errno));
}

void append_exponent(std::string& out, double value) {
  // Negative zero equals 0.0 and is replaced by it, so no field reads -0.000000E+00.
  append_number(out, value == 0.0 ? 0.0 : value, std::chars_format::scientific, 6);
}

void append_fixed8(std::string& out, double value) {
  append_number(out, value == 0.0 ? 0.0 : value, std::chars_format::fixed, 8);
}

std::string header_line(std::string_view key, std::string_view value) {
  std::string line(key);
  line.append(line.size() < 20 ? 20 - line.size() : 0, ' ');
  return line.append(" ").append(value);
}

std::string nhap_line(std::string_view pollutant, std::string_view species) {
  std::string line = "#NHAP  ";
  line.append(pollutant);
  // The prefix takes 7 columns and NONHAPTOG 9, so 3 blanks follow to reach 19; the species then
  // starts in column 21.
  line.append(line.size() < 19 ? 19 - line.size() : 0, ' ');
  return line.append(" ").append(species);
}

void GsproFile::header(std::string_view text) {
  if (text.empty() || text[0] != '#') throw ProgramFault("a header line does not begin with #");
  if (lines_ != 0) throw ProgramFault("a header line after the data lines");
  file_.line(text);
}

void GsproFile::line(std::string_view profile, std::string_view pollutant, std::string_view species,
                     double split, double divisor, double mass_fraction) {
  check_finite(split, "a split factor");
  check_finite(divisor, "a divisor");
  check_finite(mass_fraction, "a mass fraction");
  if (divisor == 0.0) {
    throw ProgramFault("zero divisor for profile " + std::string(profile) + ", pollutant " +
                       std::string(pollutant) + ", species " + std::string(species));
  }
  if (profile.empty() || pollutant.empty() || species.empty()) {
    throw ProgramFault("an empty name in a GSPRO line");
  }
  // The NUL between the names keeps the pairs AB, C and A, BC apart. It also means that a key is
  // not empty, so an empty group_ stands for no line yet.
  record_.assign(profile);
  record_ += '\0';
  record_.append(pollutant);
  // A new key ends the group before it. For keys A, A, B, A the fourth line finds A in
  // groups_done_ and throws, so group_species_ need hold only the current group's species.
  if (record_ != group_) {
    if (!group_.empty()) groups_done_.insert(group_);
    if (groups_done_.count(record_) != 0) {
      throw ProgramFault("the lines of profile " + std::string(profile) + ", pollutant " +
                         std::string(pollutant) + " are not together");
    }
    group_ = record_;
    group_species_.clear();
  }
  if (!group_species_.emplace(species).second) {
    throw ProgramFault("profile " + std::string(profile) + ", pollutant " + std::string(pollutant) +
                       ", species " + std::string(species) + " twice");
  }
  record_.clear();
  append_padded(record_, profile, 20);
  record_ += ' ';
  append_padded(record_, pollutant, 20);
  record_ += ' ';
  append_padded(record_, species, 10);
  record_ += ' ';
  const std::size_t at = record_.size();
  append_exponent(record_, split);
  pad_from(record_, at, 13);
  record_ += ' ';
  const std::size_t at2 = record_.size();
  append_exponent(record_, divisor);
  pad_from(record_, at2, 13);
  record_ += ' ';
  const std::size_t at3 = record_.size();
  // at2 lies one past the blank after the split field, so at2 - 1 - at is that field's width: 13
  // for 7.300000E-03, whose 12 characters got one blank.
  if (mass_fraction == split) {
    record_.append(record_, at, at2 - 1 - at);  // the same digits, padding included
  } else {
    append_exponent(record_, mass_fraction);
    pad_from(record_, at3, 13);
  }
  file_.line(record_);
  ++lines_;
}

void GscnvFile::header(std::string_view text) {
  if (text.empty() || text[0] != '#') throw ProgramFault("a header line does not begin with #");
  if (data_) throw ProgramFault("a header line after the data lines");
  file_.line(text);
}

void GscnvFile::line(std::string_view input_pollutant, std::string_view output_pollutant,
                     std::string_view profile, double factor) {
  check_finite(factor, "a conversion factor");
  // The key takes in all three names and stays in keys_, so a repeat is found however far apart
  // the two lines are.
  record_.assign(input_pollutant);
  record_ += '\0';
  record_.append(output_pollutant);
  record_ += '\0';
  record_.append(profile);
  if (!keys_.insert(record_).second) {
    throw ProgramFault("GSCNV profile " + std::string(profile) + ", pollutant " +
                       std::string(input_pollutant) + " twice");
  }
  data_ = true;
  record_.clear();
  append_padded(record_, input_pollutant, 20);
  record_ += ' ';
  append_padded(record_, output_pollutant, 20);
  record_ += ' ';
  append_padded(record_, profile, 20);
  record_ += ' ';
  const std::size_t at = record_.size();
  append_fixed8(record_, factor);
  pad_from(record_, at, 20);
  file_.line(record_);
}

}  // namespace smokeset
