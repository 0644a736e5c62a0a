// Shared by the fuzz targets that run a whole program in-process on one
// input replaced by the fuzz input. Each run starts from the same files in
// the target's own scratch folder; names cannot leave it (see confined), and
// the assigner's "INPUT=" lines run the pre-processor in-process, never a
// program found on PATH.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "assign/quorvel.h"
#include "prep/tindrel.h"
#include "scratch_dir.h"
#include "tests/capture_console.h"

namespace fuzz {

// The bytes of a fuzz input, with the characters that could lead a name out
// of the scratch folder made harmless ('/', and on Windows '\\' and ':').
inline std::string confined(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  for (char& c : bytes) {
#ifdef _WIN32
    if (c == '\\' || c == ':') c = '_';
#endif
    if (c == '/') c = '_';
  }
  return bytes;
}

// A fuzz input as a file that may be large enough to reach a capacity limit:
// an input that begins with a 0xFF byte and holds another after its first
// three is read as
//   0xFF | count (2 bytes, big-endian) | head | 0xFF | line
// and gives the head followed by `count` copies of the line (count modulo
// 301, at most 150: the fuzz build's table capacities are small, see the
// preset), each "#" in the line replaced by the copy's number, and no more
// copies once the file holds 16 KB (a file of many long lines reaches no
// path that one of many short lines misses, and each of its bytes costs
// every later input of the campaign its time). Any other input is the file
// itself. (Only an input that asks for it is expanded: most long inputs hold
// a 0xFF byte somewhere.)
inline std::string expanded(const std::uint8_t* data, std::size_t size) {
  std::string bytes = confined(data, size);
  if (size < 4 || data[0] != 0xFF) return bytes;
  const std::size_t mark = bytes.find('\xff', 3);
  if (mark == std::string::npos) return bytes;
  constexpr std::size_t kMostCopies = 150;
  constexpr std::size_t kMostBytes = 16 * 1024;
  const std::size_t count = std::min(((std::size_t{data[1]} << 8) | data[2]) % 301, kMostCopies);
  std::string file = bytes.substr(3, mark - 3);
  // The line's pieces between its "#"s, copied whole.
  std::vector<std::string_view> pieces;
  std::string_view line = std::string_view(bytes).substr(mark + 1);
  for (std::size_t hash; (hash = line.find('#')) != std::string_view::npos;) {
    pieces.push_back(line.substr(0, hash));
    line.remove_prefix(hash + 1);
  }
  pieces.push_back(line);
  file.reserve(std::min(file.size() + count * (size - mark + 4 * pieces.size()), kMostBytes));
  for (std::size_t i = 1; i <= count && file.size() < kMostBytes; ++i) {
    const std::string number = std::to_string(i);
    file.append(pieces[0]);
    for (std::size_t k = 1; k < pieces.size(); ++k) file.append(number).append(pieces[k]);
  }
  return file;
}

// The files of an ordinary assigner run (mechanism FUZZ, parameter file
// params.txt with a composition file and an INPUT= line) and of an ordinary
// pre-processor run (tables, database file db.txt).
inline const Folder& base_files() {
  static const Folder files{
      {"FUZZMS.DAT",
       "species\r\n.\r\nETH                  28.05\r\nALK1                 58.12\r\n"
       "NVOL                  1.00\r\n"},
      {"FUZZASN.DAT",
       "FORMAT=2 2\r\n.\r\n"
       "ETHENE            28.054      1  ETH               1.000 ALK1              0.500 \r\n"
       "ETHANE            30.069      1  ETH               1.000 \r\n"
       "PROPANE           44.097      1  ALK1              1.000 \r\n"
       "HEXANE            86.175      1  NOASN           \r\n"
       "SOOT               0.000      0  NVOL            \r\n"},
      {"params.txt",
       "P1\r\nETHENE 0.5\r\nPROPANE 0.5\r\n.\r\nP2 comp.dat\r\nNOASN comp.dat\r\n"
       "INPUT=db.txt CA\r\nP3 comp.dat\r\n"},
      {"comp.dat", "header\r\n.\r\nHEXANE 0.2\r\nETHENE 0.8\r\n"},
      {"SPECASN.DAT",
       "compound assignments\r\nUID Compound Fraction\r\n.\r\n"
       "43202           ETHANE          1.0\r\n"
       "MIXA            ETHANE          0.25\r\n"
       "MIXA            PROPANE         0.75\r\n"},
      {"CASARID.DAT", "codes\r\n.\r\n43202 43202\r\nMIX MIXA\r\n"},
      {"db.txt", "P1 43202 1.0\r\nP1 MIX 2.0\r\nP2 MIX 1\r\n"}};
  return files;
}

inline void write_base_files() {
  restore_folder(base_files());
}

// Words of a fuzz input, one per line.
inline std::vector<std::string> words(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = bytes.find('\n', start);
    out.push_back(bytes.substr(start, end - start));
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

inline assign::ProgramResult preprocessor_in_process(const std::string&,
                                                     const std::vector<std::string>& arguments) {
  std::vector<std::string> args{"Tindrel"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  common::CaptureConsole console;
  assign::ProgramResult result;
  result.started = true;
  result.exit_status = prep::run_tindrel(args, console);
  return result;
}

// A whole run must end with one of the program's statuses, never crash. It
// runs twice from the same files: on one thread, and with its profiles
// shared out to worker threads from the first profile on, in jobs of one
// profile, copying short profiles only, the primary input read ahead on a
// thread of its own; both must leave the same console lines, status and
// files.
inline void run_quorvel(const std::vector<std::string>& args) {
  const Folder before = folder_files();
  common::CaptureConsole one_thread;
  const int status =
      assign::run_quorvel(args, one_thread, preprocessor_in_process, assign::PoolShape{-1});
  if (status < 0 || status > 2) std::abort();
  const Folder after = folder_files();
  restore_folder(before);
  common::CaptureConsole pooled;
  const assign::PoolShape shape{0, 2, 1, 1, 200, 1024 * 1024, 0, 2};
  if (assign::run_quorvel(args, pooled, preprocessor_in_process, shape) != status ||
      pooled.stdout_text != one_thread.stdout_text ||
      pooled.stderr_text != one_thread.stderr_text || folder_files() != after)
    std::abort();
}

// A run ends with status 0 or 2; the check mode ("--check") also with 1,
// when it listed slips.
inline void run_tindrel(const std::vector<std::string>& args) {
  common::CaptureConsole console;
  const int status = prep::run_tindrel(args, console);
  const bool check = args.size() >= 2 && args[1] == "--check";
  if (status != 0 && status != 2 && !(check && status == 1)) std::abort();
}

}  // namespace fuzz
