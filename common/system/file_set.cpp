/*
 * Files that exist are kept by identity, outputs not yet made by folder identity plus last part.
 * Adding an output picks the table by whether its name leads to a file at that moment. A lookup
 * tries identity first, then place, so an output created since it was added is still found.
 */
#include "common/system/file_set.h"

namespace common {

void FileSet::add(const std::string& path) {
  // emplace leaves an existing entry alone, so the first name stays.
  if (const auto id = identify_file(path)) names_.emplace(*id, path);
}

void FileSet::add_to_be_written(const std::string& path) {
  if (const auto id = identify_file(path)) {
    names_.emplace(*id, path);
  } else if (auto place = place_of(path)) {
    places_.emplace_back(std::move(*place), path);
  }
}

std::optional<FileSet::Place> FileSet::place_of(const std::string& path) {
#ifdef _WIN32
  const std::size_t end = path.find_last_of("/\\");
#else
  const std::size_t end = path.rfind('/');
#endif
  // The separator stays in the folder: "/a" gives "/" and "a", while a bare "a" gives ".".
  const std::string folder = end == std::string::npos ? "." : path.substr(0, end + 1);
  const std::string name = end == std::string::npos ? path : path.substr(end + 1);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  const auto id = identify_file(folder);
  if (!id) return std::nullopt;
  return Place{*id, name};
}

const std::string* FileSet::find(const std::string& path) const {
  if (const auto id = identify_file(path)) {
    const auto it = names_.find(*id);
    if (it != names_.end()) return &it->second;
  }
  if (places_.empty()) return nullptr;
  const auto place = place_of(path);
  if (!place) return nullptr;
  for (const auto& [p, name] : places_)
    if (p.folder == place->folder && p.name == place->name) return &name;
  return nullptr;
}

ListLine file_clash_line(std::string_view name) {
  ListLine line;
  line.text("File = ").text(name).text(" is both an input and an output of this run");
  return line;
}

}  // namespace common
