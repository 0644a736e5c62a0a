#include "prep/database_record.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "common/data_file.h"

namespace prep {
namespace {

constexpr int kFields = 3;

// What a character is to the one-pass reader: part of a word, the blank that
// separates words, or anything that needs the general scan (the tab, the
// comma, quotes, "!").
enum class Kind : unsigned char { kWord, kBlank, kOther };

constexpr std::array<Kind, 256> kKinds = [] {
  std::array<Kind, 256> kinds{};
  kinds[static_cast<unsigned char>(' ')] = Kind::kBlank;
  for (const char c : {'\t', ',', '\'', '"', '!'})
    kinds[static_cast<unsigned char>(c)] = Kind::kOther;
  return kinds;
}();

Kind kind_of(char c) {
  return kKinds[static_cast<unsigned char>(c)];
}

DatabaseRecord read_scanned(std::string_view line) {
  const common::Fields fields = common::scan_fields(line, kFields, common::kFieldScanColumns);
  return {fields.name(1), fields.name(2), fields.real(3)};
}

}  // namespace

DatabaseRecord read_database_record(std::string_view line) {
  // The scan stops at column 80: a word that crosses it is cut there.
  const std::size_t walk =
      std::min(line.size(), static_cast<std::size_t>(common::kFieldScanColumns));
  const char* const text = line.data();
  std::array<std::string_view, kFields> words;
  std::size_t i = 0;
  for (std::string_view& word : words) {
    while (i < walk && text[i] == ' ') ++i;
    if (i == walk) return read_scanned(line);  // fewer than three words
    const std::size_t start = i;
    while (i < walk && kind_of(text[i]) == Kind::kWord) ++i;
    // A word must end at a blank or at the last scanned column; whatever
    // comes after the third word's blank changes none of the three fields.
    if (i < walk && text[i] != ' ') return read_scanned(line);
    word = {text + start, i - start};
  }
  return {common::Name16(words[0]), common::Name16(words[1]), common::real_of(words[2])};
}

}  // namespace prep
