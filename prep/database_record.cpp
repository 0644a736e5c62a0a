#include "prep/database_record.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "common/formats/data_file.h"

namespace prep {
namespace {

constexpr int kFields = 3;

DatabaseRecord read_scanned(std::string_view line) {
  const common::Fields fields = common::scan_fields(line, kFields, common::kFieldScanColumns);
  return {fields.name(1), fields.name(2), fields.real(3)};
}

// The three words of a line of three words separated by blanks, found in
// one pass; `found` is false for any other line.
struct ThreeWords {
  std::array<std::string_view, kFields> word;
  bool found = false;
};

ThreeWords three_words(std::string_view line) {
  // The scan stops at column 80: a word that crosses it is cut there.
  const std::size_t walk =
      std::min(line.size(), static_cast<std::size_t>(common::kFieldScanColumns));
  const char* const text = line.data();
  ThreeWords words;
  std::size_t i = 0;
  for (std::string_view& word : words.word) {
    while (i < walk && text[i] == ' ') ++i;
    if (i == walk) return words;  // fewer than three words
    const std::size_t start = i;
    while (i < walk && common::scan_kind(text[i]) == common::ScanKind::kWord) ++i;
    // A word must end at a blank or at the last scanned column (a tab, comma,
    // quote or "!" sends the line to the general scan); whatever comes after
    // the third word's blank changes none of the three fields.
    if (i < walk && text[i] != ' ') return words;
    word = {text + start, i - start};
  }
  words.found = true;
  return words;
}

DatabaseRecord record_of(const ThreeWords& words) {
  return {common::Name16(words.word[0]), common::Name16(words.word[1]),
          common::real_of(words.word[2])};
}

}  // namespace

DatabaseRecord read_database_record(std::string_view line) {
  const ThreeWords words = three_words(line);
  return words.found ? record_of(words) : read_scanned(line);
}

ProfileRecord read_profile_record(std::string_view line, bool before_first_profile) {
  if (!before_first_profile && !line.empty() && line[0] == '!') return {};
  // A line of three words has a code that begins with a word's first
  // character: neither blank nor empty, so it counts.
  const ThreeWords words = three_words(line);
  if (words.found) return {record_of(words), true};
  ProfileRecord read{read_scanned(line)};
  read.counts = before_first_profile ? !read.record.code.blank() : !read.record.code.all_blanks();
  return read;
}

}  // namespace prep
