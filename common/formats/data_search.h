// Where a run finds the data files it names without a folder (a mechanism's
// files, the pre-processor's tables): in the working directory first; when
// not there, in the folders of the environment variable QUORVEL_DATA (a list
// separated by ":", by ";" on Windows), then in the data folder installed
// with the programs (share/speciation-tools/mechanisms beside bin/). In each
// folder a file is looked for in the folder itself and then in its sub-folder
// of the file's group (a mechanism's files sit in a folder named after it).
// A file taken from outside the working directory is named on standard error;
// a file found nowhere keeps its plain name, so that the run reads and
// reports it exactly as it would without the search.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/text/console.h"

namespace common {

inline constexpr const char* kDataPathVariable = "QUORVEL_DATA";
#ifdef _WIN32
inline constexpr char kDataPathSeparator = ';';
#else
inline constexpr char kDataPathSeparator = ':';
#endif

// The folders to look in after the working directory, in order: those of
// `data_path` (empty entries left out), then `installed`, if not empty.
std::vector<std::string> data_folders(std::string_view data_path, const std::string& installed);

// The installed folder of one kind of data beside the mechanisms'
// (share/speciation-tools/<kind> beside bin/); empty when the system cannot
// tell where the program is.
std::string installed_data_folder(std::string_view kind);

// The folders of this process: QUORVEL_DATA's, then the installed folder.
std::vector<std::string> data_folders();

// The name under which to open the data file `name`: `name` itself when it
// holds a folder or a file of that name is in the working directory, or when
// none of `folders` holds it (in the folder itself or in its sub-folder
// `group`, if given); otherwise the first file found.
std::string find_data_file(const std::string& name, std::string_view group,
                           const std::vector<std::string>& folders);

// find_data_file in this process's folders; a file taken from outside the
// working directory is named on standard error ("<program>: reading <path>
// (no <name> in the working directory)").
std::string locate_data_file(const std::string& name, std::string_view group,
                             std::string_view program, Console& console);

}  // namespace common
