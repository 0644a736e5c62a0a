/*
 * Reads a comma-separated table and hands out chosen columns. The constructor turns the wanted
 * header names into field positions, and each call of next splits one line and picks the fields at
 * those positions. The current line and its number are kept as members so that fail can quote
 * them, also when a caller rejects a value after next has returned. Errors leave as a thrown
 * RunEnd once the message is out.
 */
#include "mechgen/csv_file.h"

#include <algorithm>

#include "common/list_form.h"
#include "common/run_end.h"

namespace mechgen {
namespace {

// Records of the published tables are far shorter; a longer line is cut and
// then fails as a malformed record.
constexpr std::size_t kMaxRecord = 65536;

}  // namespace

bool split_csv(std::string_view record, std::vector<std::string>& fields) {
  fields.clear();
  // There is at least one field, even for an empty record; "a," gives two, the second empty.
  fields.emplace_back();
  bool quoted = false;
  for (std::size_t i = 0; i < record.size(); ++i) {
    const char c = record[i];
    if (quoted) {
      if (c != '"') {
        fields.back() += c;
      } else if (i + 1 < record.size() && record[i + 1] == '"') {
        // The second quote of the pair is skipped, or it would close the field.
        fields.back() += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      // A quote may open anywhere in a field and the text around it is joined: `ab"c,d"e` is the
      // one field "abc,de".
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return !quoted;
}

CsvFile::CsvFile(const std::string& path, const std::vector<std::string_view>& columns,
                 common::Console& console)
    : path_(path), console_(console), reader_(common::LineReader::open(path)) {
  if (!reader_) {
    console_.out(common::ListLine().text("Cannot open ").text(path_));
    throw common::RunEnd{common::ExitStatus::kInputFailure};
  }
  if (!reader_->next(line_, kMaxRecord)) {
    console_.out(common::ListLine().text(path_).text(" is empty"));
    throw common::RunEnd{common::ExitStatus::kInputFailure};
  }
  line_number_ = 1;
  // The cast matters where char is signed, since a negative char would never equal 0xEF. Left in
  // place, the mark would become part of the first column name and the search below would miss it.
  if (!line_.empty() && static_cast<unsigned char>(line_[0]) == 0xEF &&
      line_.rfind("\xEF\xBB\xBF", 0) == 0) {
    line_.erase(0, 3);  // a byte-order mark before the first column name
  }
  if (!split_csv(line_, fields_)) fail("unclosed quotation mark");
  for (const std::string_view column : columns) {
    // Names must match exactly, including case and blanks; of two equal header names the first is
    // used.
    const auto found = std::find(fields_.begin(), fields_.end(), column);
    if (found == fields_.end()) {
      console_.out(
          common::ListLine().text(path_).text(": no column ").text(column).text(" in the header"));
      throw common::RunEnd{common::ExitStatus::kInputFailure};
    }
    positions_.push_back(static_cast<std::size_t>(found - fields_.begin()));
  }
}

bool CsvFile::next(std::vector<std::string>& values) {
  for (;;) {
    if (!reader_->next(line_, kMaxRecord)) return false;
    ++line_number_;
    // Skipped lines have been counted already, so the number in a message stays that of the line
    // in the file.
    if (line_.find_first_not_of(' ') == std::string::npos) continue;
    if (!split_csv(line_, fields_)) fail("unclosed quotation mark");
    values.clear();
    for (const std::size_t p : positions_) {
      // Just the columns asked for must be present; a record may be short or long elsewhere.
      if (p >= fields_.size()) fail("too few fields");
      values.push_back(fields_[p]);
    }
    return true;
  }
}

void CsvFile::fail(std::string_view what) const {
  console_.out(common::ListLine()
                   .text(path_)
                   .text(":")
                   .text(std::to_string(line_number_))
                   .text(": ")
                   .text(what));
  console_.out(common::ListLine().text(line_));
  throw common::RunEnd{common::ExitStatus::kInputFailure};
}

}  // namespace mechgen
