// The files of one smokeset run, written under temporary names in the output
// folder and given their own names only when every file is complete: a run
// that ends early leaves nothing behind (its temporary files are removed).
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "smokeset/gspro_file.h"

namespace smokeset {

class OutputSet {
 public:
  explicit OutputSet(std::string dir) : dir_(std::move(dir)) {}
  ~OutputSet();  // removes the temporary files of a set not committed
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;

  // Creates the temporary file of `name` (a file name in the folder). Safe
  // to call from several threads at once.
  std::unique_ptr<TextFile> create(const std::string& name);
  // Gives every file created its name, replacing files of those names.
  // Throws common::Failure when a file cannot be renamed.
  void commit();
  std::size_t size() const { return files_.size(); }
  // The path of `name` in the folder.
  std::string path(const std::string& name) const;

 private:
  std::string dir_;
  std::mutex files_lock_;
  std::vector<std::string> files_;
  bool committed_ = false;
};

// The temporary name of an output file while it is written.
std::string temporary_name(const std::string& name);

}  // namespace smokeset
