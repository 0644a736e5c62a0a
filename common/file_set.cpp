/*
 * Keys names by file identity, so two spellings of one file share an entry, and emplace leaves the
 * name already stored there in place.
 */
#include "common/file_set.h"

namespace common {

void FileSet::add(const std::string& path) {
  if (const auto id = identify_file(path)) names_.emplace(*id, path);
}

const std::string* FileSet::find(const std::string& path) const {
  const auto id = identify_file(path);
  if (!id) return nullptr;
  const auto it = names_.find(*id);
  return it == names_.end() ? nullptr : &it->second;
}

ListLine file_clash_line(std::string_view name) {
  ListLine line;
  line.text("File = ").text(name).text(" is both an input and an output of this run");
  return line;
}

}  // namespace common
