// Shared by the whole-run fuzz targets: a scratch working directory of the
// process's own, made once and reused by every input, removed at exit (in
// memory, /dev/shm, where the system has it: files are made and removed
// there many times a second), and writing one input file.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

class ScratchDir {
 public:
  explicit ScratchDir(const std::string& prefix) : dir_(made_folder(prefix)) {
    std::filesystem::current_path(dir_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::current_path(dir_.parent_path(), ignored);
    std::filesystem::remove_all(dir_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

 private:
  // In /dev/shm when a folder can be made there, else in the temporary folder.
  static std::filesystem::path made_folder(const std::string& prefix) {
    const std::string name = prefix + std::to_string(::getpid());
#ifndef _WIN32
    std::error_code failed;
    const std::filesystem::path in_memory = std::filesystem::path("/dev/shm") / name;
    if (std::filesystem::create_directories(in_memory, failed) && !failed) return in_memory;
#endif
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(dir);
    return dir;
  }
  std::filesystem::path dir_;
};

inline void write_file(const char* name, std::string_view bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

// The files of the scratch folder, by name.
using Folder = std::map<std::string, std::string>;

inline Folder folder_files() {
  Folder files;
  std::error_code ignored;
  for (const auto& e : std::filesystem::directory_iterator(".", ignored)) {
    if (!e.is_regular_file(ignored)) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().filename().string()] =
        std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  return files;
}

// Makes the scratch folder hold `files` and nothing else, so that no run
// sees what an earlier one left. Only what differs is written or removed:
// creating and deleting files costs far more than reading a few small ones.
inline void restore_folder(const Folder& files) {
  std::error_code ignored;
  std::vector<std::filesystem::path> strays;
  for (const auto& e : std::filesystem::directory_iterator(".", ignored)) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file(ignored) || files.find(name) == files.end()) strays.push_back(e.path());
  }
  for (const auto& p : strays) std::filesystem::remove_all(p, ignored);
  const Folder now = folder_files();
  for (const auto& [name, bytes] : files) {
    const auto found = now.find(name);
    if (found == now.end() || found->second != bytes) write_file(name.c_str(), bytes);
  }
}

}  // namespace fuzz
