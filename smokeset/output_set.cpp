/*
 * Writes a run's files under temporary names and renames them at the end. create() records a name
 * and opens its file, commit() renames the files in that order, and the destructor removes
 * temporary files unless commit() finished. Close each TextFile before commit(), since its
 * buffered text is not yet in the file.
 */
#include "smokeset/output_set.h"

#include "common/system/failure.h"
#include "common/system/platform.h"

namespace smokeset {

std::string temporary_name(const std::string& name) {
  return name + ".smokeset-tmp";
}

std::string OutputSet::path(const std::string& name) const {
  if (dir_.empty() || dir_ == ".") return name;
  const char last = dir_.back();
  if (last == '/' || last == '\\') return dir_ + name;
  return dir_ + "/" + name;
}

OutputSet::~OutputSet() {
  if (committed_) return;
  for (const std::string& name : files_) common::remove_file(path(temporary_name(name)));
}

std::unique_ptr<TextFile> OutputSet::create(const std::string& name) {
  const std::string temporary = path(temporary_name(name));
  {
    const std::lock_guard<std::mutex> lock(files_lock_);
    // The name is recorded before the file is opened, so the destructor covers it even if opening
    // throws.
    files_.push_back(name);
  }
  return std::make_unique<TextFile>(temporary, temporary);
}

void OutputSet::commit() {
  for (std::size_t i = 0; i < files_.size(); ++i) {
    const std::string from = path(temporary_name(files_[i]));
    const std::string to = path(files_[i]);
    if (const int code = common::replace_file(from, to); code != 0) {
      // The files already renamed stay; the others are removed.
      files_.erase(files_.begin(), files_.begin() + static_cast<std::ptrdiff_t>(i));
      throw common::Failure::io("cannot rename " + from + " to", to, common::reason_for_code(code));
    }
  }
  committed_ = true;
}

}  // namespace smokeset
