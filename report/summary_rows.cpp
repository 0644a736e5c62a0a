/*
 * Turns single lines of the two run files into values, and reports a line that does not fit
 * through the return value instead of an exception. No state is kept between calls, so the caller
 * supplies the context: the line number for header_mismatch, the current profile for belongs_to
 * and then parse_gspro_line. Rows are peeled from the right with take_last_field, and their
 * numeric fields go to read_figure or read_count. read_figure tries a quick exact conversion first
 * and falls back on std::from_chars.
 */
#include "report/summary_rows.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace report {
namespace {

// Compared as a whole, so a renamed, added or moved column is refused. InputWt to nVOCfrc stand in
// the order of the Figure indices.
constexpr std::string_view kColumnLine =
    "Profile,Msg,InputWt,AsnFrc,UNRfrc,NVfrc,NOAfrc,UNKfrc,nVOCfrc,Compounds,Asn's";
constexpr std::array<std::string_view, 3> kLabels = {"Mech:,", "Input:,", "Output:,"};

std::string_view strip_blanks(std::string_view field) {
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  return field;
}

// An empty field is not a row of asterisks; without the first test it would pass, as it holds no
// other character.
bool all_asterisks(std::string_view field) {
  return !field.empty() && field.find_first_not_of('*') == std::string_view::npos;
}

// Splits off the last comma-separated field of `text`; false when there is no
// comma left.
bool take_last_field(std::string_view& text, std::string_view& field) {
  // "a,b,c" gives the field "c" and leaves "a,b" in text. Without a comma both arguments stay
  // unchanged.
  const std::size_t comma = text.rfind(',');
  if (comma == std::string_view::npos) return false;
  field = text.substr(comma + 1);
  text = text.substr(0, comma);
  return true;
}

bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::optional<SummaryRow> parse_error_row(std::string_view text) {
  SummaryRow row;
  if (ends_with(text, ",Error")) {
    row.kind = RowKind::kError;
    // Six is the length of ",Error"; whatever stands before it is the name, commas included.
    row.name = text.substr(0, text.size() - 6);
    return row;
  }
  if (ends_with(text, ",No mass")) {
    row.kind = RowKind::kNoMass;
    row.name = text.substr(0, text.size() - 8);
    return row;
  }
  constexpr std::string_view kNotFound = ",Not found: ";
  // Searching from the right splits at the last occurrence: "A,Not found: X" gives the name "A"
  // and the compound "X".
  const std::size_t at = text.rfind(kNotFound);
  if (at != std::string_view::npos) {
    row.kind = RowKind::kNotFound;
    row.name = text.substr(0, at);
    row.compound = text.substr(at + kNotFound.size());
    return row;
  }
  return std::nullopt;
}

// The numbers the writers produce ("-0.1200000", "4.2776E-03", " 12.5000")
// without a detour through the general conversion: at most 15 digits and a
// small exponent, so that one multiplication or division by an exact power of
// ten gives the correctly rounded value. nullopt for anything else.
std::optional<double> read_plain_number(std::string_view text) {
  // 1e22 is the largest power of ten that a double holds exactly, hence the limit of 22 on the
  // scale below.
  static constexpr std::array<double, 23> kPowers = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  std::size_t i = 0;
  // Needs a text that is not empty; read_figure returns before the call when nothing is left after
  // stripping.
  const bool negative = text[0] == '-';
  if (negative || text[0] == '+') ++i;
  std::uint64_t digits = 0;
  int count = 0, decimals = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
      ++count;
      if (point) ++decimals;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // Leading zeros count as digits too. A longer run may have wrapped around in the unsigned value,
  // which is dropped here; up to 15 digits fit a double exactly.
  if (count == 0 || count > 15) return std::nullopt;
  int exponent = 0;
  if (i < text.size()) {
    // Steps past the 'E' as part of the test, so a number that ends right after it is refused.
    if (text[i] != 'E' || ++i == text.size()) return std::nullopt;
    const bool minus = text[i] == '-';
    if (minus || text[i] == '+') ++i;
    if (i == text.size() || text.size() - i > 2) return std::nullopt;
    for (; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      exponent = exponent * 10 + (text[i] - '0');
    }
    if (minus) exponent = -exponent;
  }
  // "4.2776E-03" has the digits 42776, 4 decimals and the exponent -3, so the scale is -7 and the
  // value 42776 / 1e7 = 0.0042776.
  const int scale = exponent - decimals;
  if (scale < -22 || scale > 22) return std::nullopt;
  double value = static_cast<double>(digits);
  value = scale < 0 ? value / kPowers[static_cast<std::size_t>(-scale)]
                    : value * kPowers[static_cast<std::size_t>(scale)];
  return negative ? -value : value;
}

}  // namespace

std::string header_mismatch(int line, std::string_view text) {
  if (line >= 1 && line <= 3) {
    const std::string_view label = kLabels[static_cast<std::size_t>(line - 1)];
    if (text.substr(0, label.size()) == label) return {};
    return "a line beginning \"" + std::string(label) + "\"";
  }
  if (line == 4) return text.empty() ? std::string() : "an empty line";
  if (line == 5) return text == kColumnLine ? std::string() : "the column line \"Profile,Msg,...\"";
  return {};
}

// Cuts at the first comma, so a value with commas of its own, such as a path, stays whole.
std::string_view header_value(std::string_view text) {
  const std::size_t comma = text.find(',');
  return comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
}

std::optional<double> read_figure(std::string_view field) {
  field = strip_blanks(field);
  if (field.empty()) return std::nullopt;
  // An empty result only means that the quick path does not apply; the special words and longer
  // numbers are tried next.
  if (const std::optional<double> plain = read_plain_number(field)) return plain;
  if (all_asterisks(field) || field == "NaN") return std::nan("");
  if (field == "Infinity" || field == "Inf") return HUGE_VAL;
  if (field == "-Infinity" || field == "-Inf") return -HUGE_VAL;
  // Otherwise an optional sign, digits, a point and an optional exponent.
  if (field.find_first_not_of("+-.0123456789E") != std::string_view::npos) return std::nullopt;
  // std::from_chars accepts a leading minus but no plus.
  if (field.front() == '+') field.remove_prefix(1);
  double value = 0.0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // The whole field must be used up, so "1.5-2" is refused, as is a value outside the range of a
  // double.
  if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return value;
}

std::optional<int> read_count(std::string_view field) {
  field = strip_blanks(field);
  if (all_asterisks(field)) return -1;
  int value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (field.empty() || error != std::errc() || end != field.data() + field.size())
    return std::nullopt;
  return value;
}

std::optional<SummaryRow> parse_summary_row(std::string_view text) {
  // A profile row: name, Msg, seven reals, two counts.
  std::string_view rest = text;
  // Seven reals in Figure order, then Compounds and Asn's.
  std::array<std::string_view, kFigureCount + 2> fields;
  bool profile_row = true;
  // Filled from the last field to the first. The test comes before the decrement, so the unsigned
  // index ends after 0 without wrapping.
  for (std::size_t i = fields.size(); i-- > 0;) {
    if (!take_last_field(rest, fields[i])) {
      profile_row = false;
      break;
    }
  }
  std::string_view msg;
  // With nine fields gone, the next is Msg and the rest is the name: "A,B,ok,..." gives "A,B". The
  // fixed set of marks keeps other lines with many commas from passing as profile rows.
  if (profile_row && take_last_field(rest, msg) &&
      (msg == "ok" || msg == "[a]" || msg == "[b]" || msg == "[c]" || msg == "[d]")) {
    SummaryRow row;
    row.name = rest;
    row.msg = msg;
    bool readable = true;
    // Stops at the first figure that cannot be read; the partly filled row is then dropped.
    for (std::size_t i = 0; i < kFigureCount && readable; ++i) {
      const std::optional<double> value = read_figure(fields[i]);
      readable = value.has_value();
      if (readable) row.figures[i] = *value;
    }
    const std::optional<int> compounds = read_count(fields[kFigureCount]);
    const std::optional<int> lines = read_count(fields[kFigureCount + 1]);
    if (readable && compounds && lines) {
      row.compounds = *compounds;
      row.lines = *lines;
      return row;
    }
  }
  // Also reached by lines with enough commas whose message or numbers do not fit, since an error
  // row's name or compound may hold commas.
  return parse_error_row(text);
}

char parse_note(std::string_view text) {
  // The frame ",[a]," takes five characters, so six ask for at least one character of text.
  if (text.size() >= 6 && text.substr(0, 2) == ",[" && text.substr(3, 2) == "],") {
    const char letter = text[2];
    if (letter >= 'a' && letter <= 'd') return letter;
  }
  return 0;
}

// Five is the length of ",TOG,", and at least one character must follow. The comma keeps profile
// "A" from claiming the lines of "AB".
bool belongs_to(std::string_view text, std::string_view profile) {
  return text.size() > profile.size() + 5 && text.substr(0, profile.size()) == profile &&
         text.substr(profile.size(), 5) == ",TOG,";
}

// Call it only after belongs_to has accepted the line, as the prefix is skipped unchecked. The
// output is set only on success, and its species is a view into the line, valid as long as that
// text.
std::string parse_gspro_line(std::string_view text, std::string_view profile, GsproLine& out) {
  std::string_view rest = text.substr(profile.size() + 5);
  std::string_view fraction, divisor, split;
  // "P,TOG,X,0.5,1.0,0.25" yields 0.25, 1.0 and 0.5 in turn and leaves "X", so a species name may
  // hold commas.
  if (!take_last_field(rest, fraction) || !take_last_field(rest, divisor) ||
      !take_last_field(rest, split))
    return "fewer than six fields";
  if (rest.empty()) return "no model species name";
  if (divisor != "1.0") return "the divisor is not 1.0";
  const std::optional<double> split_value = read_figure(split);
  // read_figure allows blanks around a number, but a GSPRO field must have none, hence the
  // comparison. Asterisks pass as NaN.
  if (!split_value || split != strip_blanks(split)) return "the split factor is not a number";
  const std::optional<double> fraction_value = read_figure(fraction);
  if (!fraction_value || fraction != strip_blanks(fraction))
    return "the mass fraction is not a number";
  out.species = rest;
  out.split = *split_value;
  out.fraction = *fraction_value;
  return {};
}

std::string row_message(const SummaryRow& row) {
  switch (row.kind) {
    case RowKind::kProfile:
      return row.msg;
    case RowKind::kError:
      return "Error";
    case RowKind::kNoMass:
      return "No mass";
    case RowKind::kNotFound:
      return "Not found: " + row.compound;
  }
  return {};
}

}  // namespace report
