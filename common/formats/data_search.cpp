/*
 * Turns a bare data file name into the path to open. The folder list holds the environment
 * variable's entries, then the folder derived from the executable's place, and the first regular
 * file found wins, so earlier folders take precedence. A name that nothing matches comes back
 * unchanged, which is how locate_data_file knows there is nothing to report.
 */
#include "common/formats/data_search.h"

#include <algorithm>

#include "common/system/platform.h"

#ifndef QT_DATA_FROM_BIN
#define QT_DATA_FROM_BIN "../share/speciation-tools/mechanisms"
#endif

namespace common {
namespace {

#ifdef _WIN32
constexpr std::string_view kFolderSeparators = "/\\";
#else
constexpr std::string_view kFolderSeparators = "/";
#endif

bool holds_folder(std::string_view name) {
  return name.find_first_of(kFolderSeparators) != std::string_view::npos;
}

std::string in_folder(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // back() needs a folder that is not empty; data_folders ensures this by leaving empty entries
  // out.
  if (kFolderSeparators.find(path.back()) == std::string_view::npos) path.push_back('/');
  path.append(name);
  return path;
}

// The installed data folder, relative to the folder of the executable: each
// leading ".." of the relative path takes a folder off, so that messages name
// it plainly (/usr/share/..., not /usr/bin/../share/...).
std::string installed_folder() {
  std::string folder = executable_path();
  std::size_t slash = folder.find_last_of(kFolderSeparators);
  if (slash == std::string::npos) return {};
  folder.resize(slash);
  std::string_view relative = QT_DATA_FROM_BIN;
  // With the default path and a program in /usr/bin, one "../" cuts the folder to /usr, giving
  // /usr/share/speciation-tools/mechanisms. A slash at position 0 stops the loop, as cutting there
  // would leave an empty folder; /bin therefore keeps its "../".
  while (relative.starts_with("../") && (slash = folder.find_last_of(kFolderSeparators)) != 0 &&
         slash != std::string::npos) {
    folder.resize(slash);
    relative.remove_prefix(3);
  }
  return folder + "/" + std::string(relative);
}

}  // namespace

std::string installed_data_folder(std::string_view kind) {
  std::string folder = installed_folder();
  // An empty installed folder has no slash, so the result is empty too.
  const std::size_t slash = folder.find_last_of('/');
  if (slash == std::string::npos) return {};
  folder.resize(slash + 1);
  return folder.append(kind);
}

std::vector<std::string> data_folders(std::string_view data_path, const std::string& installed) {
  std::vector<std::string> folders;
  while (!data_path.empty()) {
    const std::size_t end = std::min(data_path.find(kDataPathSeparator), data_path.size());
    if (end > 0) folders.emplace_back(data_path.substr(0, end));
    // The last entry has no separator after it, so end + 1 would pass the end of the view.
    data_path.remove_prefix(std::min(end + 1, data_path.size()));
  }
  if (!installed.empty()) folders.push_back(installed);
  return folders;
}

std::vector<std::string> data_folders() {
  return data_folders(environment_variable(kDataPathVariable).value_or(""), installed_folder());
}

std::string find_data_file(const std::string& name, std::string_view group,
                           const std::vector<std::string>& folders) {
  if (name.empty() || holds_folder(name) || identify_file(name)) return name;
  for (const std::string& folder : folders) {
    std::string path = in_folder(folder, name);
    if (is_regular_file(path)) return path;
    // These groups would lead back to the folder itself or up to its parent.
    if (group.empty() || group == "." || group == "..") continue;
    path = in_folder(in_folder(folder, group), name);
    if (is_regular_file(path)) return path;
  }
  return name;
}

std::string locate_data_file(const std::string& name, std::string_view group,
                             std::string_view program, Console& console) {
  if (name.empty() || holds_folder(name) || identify_file(name)) return name;
  std::string path = find_data_file(name, group, data_folders());
  if (path != name) {
    console.err(std::string(program) + ": reading " + path + " (no " + name +
                " in the working directory)");
  }
  return path;
}

}  // namespace common
