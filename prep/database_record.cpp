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
    while (i < walk && common::scan_kind(text[i]) == common::ScanKind::kWord) ++i;
    // A word must end at a blank or at the last scanned column (a tab, comma,
    // quote or "!" sends the line to the general scan); whatever comes after
    // the third word's blank changes none of the three fields.
    if (i < walk && text[i] != ' ') return read_scanned(line);
    word = {text + start, i - start};
  }
  return {common::Name16(words[0]), common::Name16(words[1]), common::real_of(words[2])};
}

}  // namespace prep
