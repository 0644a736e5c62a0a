/*
 * Compiles a column notation once into a flat item list, then walks that list to turn values into
 * records or records into values. The nested parser fills items_ and reversion_ during
 * construction, and the const write and read functions only use them. Both walks take one value
 * per data item and, when the list ends with values left, begin a new record and resume at
 * reversion_. Malformed notation throws invalid_argument and a value of the wrong kind throws
 * logic_error, while unreadable or exhausted input comes back as a ReadOutcome.
 */
#include "common/formats/record_layout.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "common/numbers/number_format.h"
#include "common/numbers/number_read.h"
#include "common/text/line_reader.h"

namespace common {

// Compiles the notation into a flat list of items.
class Layout::Parser {
 public:
  Parser(std::string_view notation, Layout& layout) : layout_(layout) {
    // Blanks outside quoted text are insignificant.
    bool quoted = false;
    // A doubled quote inside a literal flips the flag twice and leaves it set, so the blanks of
    // 'IT''S A' survive.
    for (char c : notation) {
      if (c == '\'') quoted = !quoted;
      if (quoted || c != ' ') text_.push_back(c);
    }
  }

  void parse() {
    expect('(');
    parse_list(layout_.items_, true);
    expect(')');
    if (pos_ != text_.size()) fail("text after the closing parenthesis");
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw std::invalid_argument("record layout \"" + text_ + "\": " + what);
  }
  // False at the end of the text, so the parse functions can test for a character without checking
  // the position first.
  bool at(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
  void expect(char c) {
    if (!at(c)) fail(std::string("expected '") + c + "'");
    ++pos_;
  }
  bool digit() const { return pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9'; }
  int number() {
    if (!digit()) fail("expected a number");
    int n = 0;
    while (digit()) n = n * 10 + (text_[pos_++] - '0');
    return n;
  }

  // Stops at the first character that continues no list, and the caller then insists that it is a
  // closing parenthesis. A slash needs no comma on either side: A4/I2 and A4,/,I2 both give three
  // items.
  void parse_list(std::vector<Item>& out, bool top_level) {
    for (;;) {
      if (at('/')) {
        ++pos_;
        out.push_back(Item{Item::Kind::kSlash, 0, 0, {}});
        if (at(')')) return;
        if (at(',')) ++pos_;
        continue;
      }
      parse_item(out, top_level);
      if (at(',')) {
        ++pos_;
        continue;
      }
      if (at('/')) continue;
      return;
    }
  }

  void parse_item(std::vector<Item>& out, bool top_level) {
    if (at('\'')) {
      ++pos_;
      Item lit{Item::Kind::kLiteral, 0, 0, {}};
      for (;;) {
        if (pos_ >= text_.size()) fail("unterminated literal");
        if (text_[pos_] == '\'') {
          // Two quotes in a row stand for one quote in the literal; a single one ends it.
          if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
            lit.literal.push_back('\'');
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        lit.literal.push_back(text_[pos_++]);
      }
      out.push_back(lit);
      return;
    }
    int count = digit() ? number() : 1;
    if (at('P')) {  // scale factor, then the descriptor it applies to
      ++pos_;
      if (count != 1) fail("only the scale factor 1P is supported");
      // The factor stays set for the rest of the notation, so (1PE10.4,E10.4) is accepted, while
      // an F anywhere after it is refused.
      scale_ = 1;
      count = digit() ? number() : 1;
    }
    if (at('(')) {
      ++pos_;
      std::vector<Item> group;
      parse_list(group, false);
      expect(')');
      // Taken before the copies go in, so it marks the first of them, and a later group at this
      // level replaces it. In (I2,3(A4)) the items are I2,A4,A4,A4 and the mark is 1: further
      // records hold three A4 fields and no I2. Nested groups leave it alone.
      if (top_level) layout_.reversion_ = out.size();
      for (int i = 0; i < count; ++i) out.insert(out.end(), group.begin(), group.end());
      return;
    }
    if (pos_ >= text_.size()) fail("missing descriptor");
    const char c = text_[pos_++];
    Item item{};
    switch (c) {
      case 'A':
        item.kind = Item::Kind::kA;
        // Zero means no width was given: writing then uses the length of the text, reading the
        // length of the target.
        item.w = digit() ? number() : 0;
        break;
      case 'I':
        item.kind = Item::Kind::kI;
        item.w = number();
        break;
      case 'F':
      case 'E':
        item.kind = c == 'F' ? Item::Kind::kF : Item::Kind::kE;
        if (c == 'F' && scale_ != 0) fail("a scale factor before F is not supported");
        if (c == 'E' && scale_ != 1) fail("E needs the scale factor 1P");
        item.w = number();
        expect('.');
        item.d = number();
        break;
      case 'X':
        // For X the number in front is a width, not a repeat: 6X becomes one item of six columns,
        // and count goes back to 1 so that it is added once.
        item.kind = Item::Kind::kX;
        item.w = count;
        count = 1;
        break;
      default:
        fail(std::string("unknown descriptor '") + c + "'");
    }
    for (int i = 0; i < count; ++i) out.push_back(item);
  }

  Layout& layout_;
  std::string text_;
  std::size_t pos_ = 0;
  int scale_ = 0;
};

Layout::Layout(std::string_view notation) {
  Parser(notation, *this).parse();
  bool has_data = false;
  for (std::size_t i = reversion_; i < items_.size(); ++i)
    has_data = has_data || items_[i].is_data();
  // Resuming at a group without data items would use up no value, so the walk starts over from the
  // first item instead: (A4,(3X)) marks 1 and is set back to 0.
  if (!has_data && reversion_ != 0) reversion_ = 0;
}

namespace {

[[noreturn]] void kind_mismatch() {
  throw std::logic_error("record layout: value does not match its descriptor");
}

}  // namespace

// Literals, blanks and record breaks are written as they are met, even after the last value, up to
// the next data item. One value "ABCD" written with (A4,'x',A4) therefore gives "ABCDx".
std::vector<std::string> Layout::write(std::span<const OutValue> values) const {
  std::vector<std::string> records;
  std::string cur;
  std::size_t idx = 0;
  std::size_t vi = 0;
  bool data_since_reversion = false;
  for (;;) {
    if (idx == items_.size()) {
      if (vi == values.size()) break;
      // A pass that used no value would repeat without end. Given how the constructor sets
      // reversion_, this happens only when the layout has no data item at all.
      if (!data_since_reversion)
        throw std::logic_error("record layout: no descriptor for the values");
      records.push_back(std::move(cur));
      // A moved-from string has unspecified contents, so it is emptied before the next record is
      // built.
      cur.clear();
      idx = reversion_;
      data_since_reversion = false;
      continue;
    }
    const Item& item = items_[idx];
    if (item.is_data()) {
      if (vi == values.size()) break;
      const OutValue& v = values[vi++];
      data_since_reversion = true;
      switch (item.kind) {
        case Item::Kind::kA: {
          if (v.kind != OutValue::Kind::kText) kind_mismatch();
          const std::string_view t = v.text_value;
          const std::size_t w = item.w == 0 ? t.size() : static_cast<std::size_t>(item.w);
          // A text as long as the field or longer keeps its first w characters; a shorter one is
          // right-aligned. A2 writes "ABCD" as "AB", and A4 writes "AB" as two blanks and "AB".
          if (w <= t.size()) {
            cur.append(t.substr(0, w));
          } else {
            cur.append(w - t.size(), ' ');
            cur.append(t);
          }
          break;
        }
        case Item::Kind::kI:
          if (v.kind != OutValue::Kind::kInteger) kind_mismatch();
          append_integer(cur, v.integer_value, item.w);
          break;
        case Item::Kind::kF:
          if (v.kind != OutValue::Kind::kReal) kind_mismatch();
          append_fixed(cur, v.real_value, item.w, item.d);
          break;
        case Item::Kind::kE:
          if (v.kind != OutValue::Kind::kReal) kind_mismatch();
          append_exponent(cur, v.real_value, item.w, item.d);
          break;
        default:
          break;
      }
    } else if (item.kind == Item::Kind::kLiteral) {
      cur.append(item.literal);
    } else if (item.kind == Item::Kind::kSlash) {
      records.push_back(std::move(cur));
      cur.clear();
    } else {  // X
      cur.append(static_cast<std::size_t>(item.w), ' ');
    }
    ++idx;
  }
  // The record in progress is added even when empty, so the result has at least one record, and a
  // slash at the end of the layout yields an empty last one.
  records.push_back(std::move(cur));
  return records;
}

std::string Layout::write_one(std::span<const OutValue> values) const {
  std::vector<std::string> records = write(values);
  // A slash in the layout or more values than one pass takes would produce further records.
  if (records.size() != 1) throw std::logic_error("record layout: more than one record");
  return std::move(records.front());
}

std::string Layout::write_buffer(std::span<const OutValue> values, std::size_t length) const {
  std::string text = write_one(values);
  if (text.size() < length) text.append(length - text.size(), ' ');
  return text;
}

namespace {

// Fills the `length` characters of a text value from a field of `w` columns
// whose first columns are `f` (the rest blank): the field left-aligned and
// blank-padded, or its rightmost `length` columns when it is wider.
void copy_text(std::string_view f, std::size_t w, char* chars, std::size_t length) {
  constexpr std::size_t kName = 16;  // the names of the data files: one fixed-size copy
  if (length == kName && w == kName && f.size() == kName) {
    std::memcpy(chars, f.data(), kName);
    return;
  }
  if (length == 0) return;
  // With w 6 and length 4 the first two columns are skipped. If the record holds only five of the
  // six, three characters are copied and the fourth becomes a blank.
  const std::size_t skip = w > length ? w - length : 0;
  std::size_t n = 0;
  // Keeps the unsigned subtraction below from wrapping when the record ends before the wanted
  // columns.
  if (skip < f.size()) {
    n = std::min(f.size() - skip, length);
    std::memcpy(chars, f.data() + skip, n);
  }
  std::memset(chars + n, ' ', length - n);
}

}  // namespace

// `next` must point `rec` at the following record or return false. Targets are filled as the walk
// goes, so those ahead of an error or a missing record keep what was just read into them.
template <typename NextRecord>
ReadOutcome Layout::read(std::string_view first, NextRecord&& next,
                         std::span<const InValue> values) const {
  std::string_view rec = first;
  std::size_t col = 0;
  std::string padded;
  std::size_t idx = 0;
  std::size_t vi = 0;
  while (vi < values.size()) {
    // Values remain after the last item, so the next record is fetched and read from the reversion
    // point on.
    if (idx == items_.size()) {
      if (!next(rec)) return ReadOutcome::kEnd;
      col = 0;
      idx = reversion_;
      continue;
    }
    const Item& item = items_[idx++];
    const std::size_t w = static_cast<std::size_t>(item.w);
    switch (item.kind) {
      case Item::Kind::kA: {
        const InValue& v = values[vi++];
        if (v.kind != InValue::Kind::kText) kind_mismatch();
        const std::size_t width = w == 0 ? v.length : w;
        copy_text(record_columns(rec, col, width), width, v.chars, v.length);
        col += width;
        break;
      }
      case Item::Kind::kI: {
        const InValue& v = values[vi++];
        if (v.kind != InValue::Kind::kInteger) kind_mismatch();
        // A sign is refused in a field's last column, so a field cut short
        // is read blank-padded to its width.
        std::string_view f = record_columns(rec, col, w);
        if (f.size() < w) {
          padded.assign(f);
          padded.resize(w, ' ');
          f = padded;
        }
        const std::optional<std::int32_t> integer = read_integer(f);
        if (!integer) return ReadOutcome::kError;
        *v.integer_target = *integer;
        col += w;
        break;
      }
      case Item::Kind::kF:
      case Item::Kind::kE: {
        const InValue& v = values[vi++];
        if (v.kind != InValue::Kind::kReal) kind_mismatch();
        const std::optional<float> real = read_fixed(record_columns(rec, col, w), item.d);
        if (!real) return ReadOutcome::kError;
        *v.real_target = *real;
        col += w;
        break;
      }
      case Item::Kind::kX:
        col += w;
        break;
      case Item::Kind::kLiteral:
        // The columns under a literal are skipped without being compared with its text.
        col += item.literal.size();
        break;
      case Item::Kind::kSlash:
        if (!next(rec)) return ReadOutcome::kEnd;
        col = 0;
        break;
    }
  }
  // With no values left the walk goes on through record breaks up to the next
  // data descriptor or the closing parenthesis.
  for (; idx < items_.size() && !items_[idx].is_data(); ++idx) {
    // A layout such as (A4,/) thus uses up a second record after its one value, and gives kEnd
    // when there is none, although the value has been stored.
    if (items_[idx].kind == Item::Kind::kSlash && !next(rec)) return ReadOutcome::kEnd;
  }
  return ReadOutcome::kNormal;
}

// Any slash reached or any return to the reversion point asks for another record and so ends the
// read with kEnd.
ReadOutcome Layout::read_buffer(std::string_view buffer, std::span<const InValue> values) const {
  // A text buffer is a single record.
  return read(
      buffer, [](std::string_view&) { return false; }, values);
}

ReadOutcome Layout::read_file(LineReader& file, std::size_t width,
                              std::span<const InValue> values) const {
  std::string line;
  if (!file.next(line, width)) return ReadOutcome::kEnd;
  // Holds each record after the first. `rec` is a view into it, so it must outlive the walk;
  // reading the next record replaces its contents, which is fine because text fields have been
  // copied out by then.
  std::string more;
  return read(
      line,
      [&](std::string_view& rec) {
        if (!file.next(more, width)) return false;
        rec = more;
        return true;
      },
      values);
}

}  // namespace common
