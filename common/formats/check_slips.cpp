#include "common/formats/check_slips.h"

#include <charconv>
#include <optional>

#include "common/formats/record_layout.h"
#include "common/numbers/number_read.h"
#include "common/system/failure.h"

namespace common {
namespace {

bool is_blank(std::string_view record, std::size_t column) {
  return column >= record.size() || record[column] == ' ';
}

std::string columns(std::size_t first, std::size_t width) {
  if (width == 1) return "column " + std::to_string(first + 1);
  return "columns " + std::to_string(first + 1) + "-" + std::to_string(first + width);
}

// The field's digits without blanks, when it is a number written without a
// decimal point whose value the implied point changes (some digit before an
// exponent is not 0); empty otherwise.
std::string undotted_number(std::string_view field) {
  std::string text;
  for (char c : field)
    if (c != ' ') text += c;
  if (text.empty() || text.find('.') != std::string::npos) return {};
  bool nonzero = false;
  for (char c : text) {
    if (c >= '1' && c <= '9') nonzero = true;
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q') break;
    if ((c < '0' || c > '9') && c != '+' && c != '-') return {};  // INF, NAN, a bad value
  }
  return nonzero ? text : std::string();
}

std::string value_text(float value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

// The text around the edge between columns `edge - 1` and `edge`: the
// characters that are not blanks on both sides.
std::string_view token_at(std::string_view record, std::size_t edge) {
  std::size_t begin = edge, end = edge;
  while (begin > 0 && record[begin - 1] != ' ') --begin;
  while (end < record.size() && record[end] != ' ') ++end;
  return record.substr(begin, end - begin);
}

}  // namespace

void SlipList::add(std::string_view file, std::size_t line, std::string_view text) {
  ++count_;
  console_.out(shown_text(file) + ":" + std::to_string(line) + ": " + std::string(text));
}

void SlipList::finish(std::string_view checked) {
  if (count_ == 0) {
    console_.out("No slips found in " + std::string(checked));
    return;
  }
  console_.out(std::to_string(count_) + (count_ == 1 ? " slip" : " slips") + " found in " +
               std::string(checked));
}

std::string quoted(std::string_view text) {
  std::string out(1, '"');
  out += shown_text(text);
  out += '"';
  return out;
}

void check_fixed_fields(std::string_view record, std::span<const CheckedField> fields,
                        std::string_view file, std::size_t line, SlipList& slips) {
  // Numbers whose decimal point is implied.
  for (const CheckedField& f : fields) {
    if (f.decimals <= 0) continue;
    const std::string_view field = record_columns(record, f.first, f.width);
    const std::string digits = undotted_number(field);
    if (digits.empty()) continue;
    const std::optional<float> read = read_fixed(field, f.decimals);
    if (!read) continue;
    const float value = *read;
    slips.add(file, line,
              std::string(f.name) + " " + quoted(digits) + " in " + columns(f.first, f.width) +
                  " has no decimal point: the field implies " + std::to_string(f.decimals) +
                  (f.decimals == 1 ? " decimal" : " decimals") + ", so it reads as " +
                  value_text(value));
  }
  // Text across the edges of the fields: each edge once, the field on either
  // side named, or the columns that are not read.
  const auto side = [&](std::size_t column, bool left) -> std::string {
    for (const CheckedField& f : fields)
      if (column >= f.first && column < f.first + f.width)
        return (left ? "the " : "into the ") + std::string(f.name) + " (" +
               columns(f.first, f.width) + ")";
    // Columns not read: from the end of the field before to the start of the
    // field after (or the record's end).
    std::size_t first = 0, end = record.size();
    // (end stays the record's end when no field comes after the column.)
    for (const CheckedField& f : fields) {
      if (f.first + f.width <= column) first = f.first + f.width;
      if (f.first > column) {
        end = f.first;
        break;
      }
    }
    const bool tail = end == record.size() && !left;
    if (tail) return "past column " + std::to_string(column) + ", where nothing is read";
    const std::size_t from = left ? first : column;
    const std::size_t width = left ? column + 1 - first : end - column;
    return (left ? "" : "into ") + columns(from, width) +
           (width == 1 ? ", which is not read" : ", which are not read") + (left ? "," : "");
  };
  std::size_t last_edge = 0;
  for (const CheckedField& f : fields) {
    for (const std::size_t edge : {f.first, f.first + f.width}) {
      if (edge == 0 || edge == last_edge || edge >= record.size()) continue;
      last_edge = edge;
      if (is_blank(record, edge - 1) || is_blank(record, edge)) continue;
      slips.add(file, line,
                quoted(token_at(record, edge)) + " runs from " + side(edge - 1, true) + " " +
                    side(edge, false) + " (a run reads each field by its columns alone)");
    }
  }
}

}  // namespace common
