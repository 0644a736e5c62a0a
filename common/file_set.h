// Whether a name leads to one of a set of files. Names are compared as files,
// not as text (see identify_file), so that links, "./" and other spellings of
// one file are caught.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/list_form.h"
#include "common/platform.h"

namespace common {

class FileSet {
 public:
  // Remembers the file a name leads to, under the first name it was added
  // with; a name that leads to no file is passed over.
  void add(const std::string& path);
  // The name under which the file that `path` leads to was added, or null.
  const std::string* find(const std::string& path) const;
  bool empty() const { return names_.empty(); }

 private:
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
