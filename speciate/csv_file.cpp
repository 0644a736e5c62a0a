/*
 * Pulls a table in one line at a time, cuts each line into fields and hands on only the columns
 * asked for, in the caller's order. The constructor turns the header's column names into
 * positions, which next() then uses to pick fields out of each record. Lines come from a
 * LineReader when reader_ is set and otherwise from the bytes in memory, under the same length
 * cap. Input faults are reported through Messages and then thrown as common::Failure.
 */
#include "speciate/csv_file.h"

#include <algorithm>

#include "common/numbers/list_form.h"
#include "common/system/run_end.h"

namespace speciate {
namespace {

// Records of the published tables are far shorter; a longer line is cut and
// then fails as a malformed record.
constexpr std::size_t kMaxRecord = 65536;

}  // namespace

void Messages::line(std::string_view text) const {
  if (to_error) {
    std::string line(program);
    line += ": ";
    line += text;
    console.err(line);
  } else {
    console.out(common::ListLine().text(text));
  }
}

bool split_csv(std::string_view record, std::vector<std::string>& fields) {
  std::size_t count = 0;
  const auto start_field = [&] {
    // Strings left from the previous record are cleared and refilled; the surplus is cut off at
    // the end.
    if (count == fields.size()) fields.emplace_back();
    fields[count++].clear();
  };
  // The first field opens before any character is read, so an empty record gives one empty field,
  // and "a," gives two.
  start_field();
  bool quoted = false;
  std::size_t i = 0;
  while (i < record.size()) {
    std::string& field = fields[count - 1];
    if (quoted) {
      const std::size_t quote = record.find('"', i);
      if (quote == std::string_view::npos) {
        field.append(record.substr(i));
        break;
      }
      field.append(record.substr(i, quote - i));
      if (quote + 1 < record.size() && record[quote + 1] == '"') {
        field += '"';
        i = quote + 2;
      } else {
        quoted = false;
        i = quote + 1;
      }
      continue;
    }
    const std::size_t stop = record.find_first_of(",\"", i);
    if (stop == std::string_view::npos) {
      field.append(record.substr(i));
      break;
    }
    field.append(record.substr(i, stop - i));
    // A quotation mark opens quoted text anywhere in a field, not just at its start: ab"c,d"e is
    // the single field abc,de.
    if (record[stop] == '"') {
      quoted = true;
    } else {
      start_field();
    }
    i = stop + 1;
  }
  fields.resize(count);
  return !quoted;
}

CsvFile::CsvFile(const CsvInput& input, const std::vector<std::string_view>& columns,
                 const Messages& messages)
    : input_(input), messages_(messages) {
  if (!input_.in_memory()) {
    reader_ = common::LineReader::open(input_.name());
    if (!reader_) {
      messages_.line("Cannot open " + input_.name());
      throw common::Failure{common::ExitStatus::kInputFailure};
    }
  }
  if (!read_line()) {
    messages_.line(input_.name() + " is empty");
    throw common::Failure{common::ExitStatus::kInputFailure};
  }
  line_number_ = 1;
  if (!line_.empty() && static_cast<unsigned char>(line_[0]) == 0xEF &&
      line_.rfind("\xEF\xBB\xBF", 0) == 0) {
    line_.erase(0, 3);  // a byte-order mark before the first column name
  }
  if (!split_csv(line_, fields_)) fail("unclosed quotation mark");
  for (const std::string_view column : columns) {
    // Names must match exactly, case and blanks included; of two equal header names the first
    // column is taken.
    const auto found = std::find(fields_.begin(), fields_.end(), column);
    if (found == fields_.end()) {
      messages_.line(input_.name() + ": no column " + std::string(column) + " in the header");
      throw common::Failure{common::ExitStatus::kInputFailure};
    }
    positions_.push_back(static_cast<std::size_t>(found - fields_.begin()));
  }
}

bool CsvFile::read_line() {
  if (reader_) return reader_->next(line_, kMaxRecord);
  const std::string_view bytes = input_.bytes();
  if (offset_ >= bytes.size()) return false;
  // Line ends as the file reader takes them: LF, CR LF or a lone CR.
  const std::size_t end = std::min(bytes.find_first_of("\r\n", offset_), bytes.size());
  // Only the stored text is cut; offset_ still moves to the real line end, so the rest of a long
  // line is not taken for a new record.
  line_.assign(bytes.substr(offset_, std::min(end - offset_, kMaxRecord)));
  offset_ = end;
  if (offset_ < bytes.size()) {
    const bool cr = bytes[offset_] == '\r';
    ++offset_;
    if (cr && offset_ < bytes.size() && bytes[offset_] == '\n') ++offset_;
  }
  return true;
}

bool CsvFile::next(std::vector<std::string>& values) {
  for (;;) {
    if (!read_line()) return false;
    // Counted before the blank test, so that reported numbers include blank lines.
    ++line_number_;
    if (line_.find_first_not_of(' ') == std::string::npos) continue;
    if (!split_csv(line_, fields_)) fail("unclosed quotation mark");
    values.resize(positions_.size());
    for (std::size_t i = 0; i < positions_.size(); ++i) {
      const std::size_t p = positions_[i];
      // Only the columns asked for must be present; a record may lack others after them.
      if (p >= fields_.size()) fail("too few fields");
      values[i] = fields_[p];
    }
    return true;
  }
}

// Shows line_, the line last read, so a value must be reported before next() is called again.
void CsvFile::fail(std::string_view what) const {
  messages_.line(input_.name() + ":" + std::to_string(line_number_) + ": " + std::string(what));
  if (messages_.to_error) {
    messages_.line(common::describe(
        common::LineLocation{input_.name(), static_cast<std::size_t>(line_number_), line_}));
  } else {
    messages_.line(line_);
  }
  throw common::Failure{common::ExitStatus::kInputFailure};
}

}  // namespace speciate
