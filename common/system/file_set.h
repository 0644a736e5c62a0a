// Whether a name leads to one of a set of files. Names are compared as files,
// not as text (see identify_file), so that links, "./" and other spellings of
// one file are caught.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/numbers/list_form.h"
#include "common/system/platform.h"

namespace common {

class FileSet {
 public:
  // Remembers the file a name leads to, under the first name it was added
  // with; a name that leads to no file is passed over.
  void add(const std::string& path);
  // The same for a file the run is to write: a name that leads to no file
  // yet is remembered by its place, the folder it names (as a file) and its
  // last part, which is where the file will be.
  void add_to_be_written(const std::string& path);
  // The name under which the file that `path` leads to was added, or null;
  // a name that leads to no file matches one added by its place when it
  // names the same place.
  const std::string* find(const std::string& path) const;
  bool empty() const { return names_.empty() && places_.empty(); }

 private:
  // A folder and a name in it.
  struct Place {
    FileIdentity folder;
    std::string name;
  };
  static std::optional<Place> place_of(const std::string& path);
  std::vector<std::pair<Place, std::string>> places_;  // few: outputs not yet made

  struct Hash {
    std::size_t operator()(const FileIdentity& id) const noexcept {
      return std::hash<std::uint64_t>{}(id.file * 31 + id.device);
    }
  };
  std::unordered_map<FileIdentity, std::string, Hash> names_;
};

// The message that refuses a run in which the file `name` would be both read
// and written.
ListLine file_clash_line(std::string_view name);

}  // namespace common
