// Profiles assigned and written on threads of their own, once a run has read
// its first profiles. The main thread copies each profile's lines (a
// ProfileJob) and reads on; a worker thread splits the lines exactly as the
// main thread would have read them, assigns the profile and builds its GSPRO
// lines, CSV rows and console messages; the delivering thread writes them,
// profile after profile, in the order the profiles were read, and at a data
// error, in its place in that order, ends the run (the Failure is thrown to the
// main thread at its next hand-over or settle). Memory is the ring's: a fixed
// number of jobs, each keeping its room.
//
// Profiles named UNKN or NOASN change the mixtures that later profiles use,
// and a profile too long to copy is read as it comes: the main thread assigns
// those itself, after settle, as it does a run's first profiles.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assign/csv_summary.h"
#include "assign/gspro_writer.h"
#include "assign/mechanism.h"
#include "assign/mixtures.h"
#include "assign/pool_shape.h"
#include "assign/profile_assigner.h"
#include "assign/profile_lines.h"
#include "assign/run_outputs.h"
#include "common/formats/profile_file.h"
#include "common/system/ordered_pool.h"
#include "common/system/run_end.h"
#include "common/text/console.h"
#include "common/text/console_records.h"
#include "common/text/line_reader.h"
#include "common/text/output_block.h"
#include "common/text/text_lines.h"

namespace assign {

// Adds the compound lines that `lines` (a LineReader or TextLines) holds, up
// to the profile's end (a separator line, consumed, or the end of the lines),
// to the assigner's profile. A data error's Failure gets the location of its
// line, which where(line) gives; step() is called after each line read.
template <class Lines, class Where, class Step>
common::NextLine assign_compound_lines(Lines& lines, ProfileAssigner& assigner, bool from_primary,
                                       common::CompoundLine& line, Where&& where, Step&& step) {
  for (;;) {
    const common::NextLine next = common::next_compound_line(lines, line);
    step();
    if (next != common::NextLine::kCompound) return next;
    common::locate_failure(
        [&] {
          if (line.mass_error) assigner.reading_error(line.line, from_primary);
          assigner.add(line.name, line.mass);
        },
        [&] { return where(line.line); });
  }
}

// Profiles handed to the pool together: the lines of each, one after the
// other, and what a worker makes of them.
struct ProfileJob {
  struct Profile {
    common::Name16 name;
    int name_length = 0;
    std::string current_file;  // for messages and the mixtures
    bool from_primary = true;
    std::string file;            // the file the lines come from, for a data error's location
    std::size_t first_line = 0;  // lines of that file before the profile's
    std::size_t lines_end = 0;   // the profile's lines end here in `lines`
  };
  // Filled by the main thread: profiles_[0, count).
  std::vector<Profile> profiles;
  std::size_t count = 0;
  common::TextBuffer lines;  // each profile's lines, up to its separator line or file end
  // Made by a worker, profile after profile, up to the first data error.
  ProfileLines out;
  int unknown_uses = 0;  // profiles whose unknown mass the unknown-mass mixture took
  common::RecordedConsole console;
  std::optional<common::Failure> end;  // the data error that ends the run

  void clear() {
    count = 0;
    lines.clear();
  }
};

class ProfilePool {
 public:
  // `console` must take records from the delivering thread while the main
  // thread may show progress (a SharedConsole).
  ProfilePool(MechanismTables& tables, Mixtures& mixtures, std::string_view mech_id,
              RunOutputs& outputs, common::Console& console, const PoolShape& shape = {});
  ~ProfilePool();

  // Called at each profile, before its lines are read from `in`: whether
  // it may go to the pool, which starts (once) after the run's first
  // profiles, or at once in a large file. False before, and for good when
  // no thread can be had.
  bool take_next(const common::LineReader& in);

  // Copies the lines of the profile that begins at `in` (up to its separator
  // line, read too, or the end of the file) and hands them over, gathered
  // with the profiles before it into jobs (see PoolShape). kLimit: the
  // profile is too long to copy; the lines copied so far are in
  // `too_long`, the rest still to be read from `in`, and nothing is handed
  // over. A data error or a failed write met by the threads is thrown here
  // instead, once.
  common::LineReader::CopyEnd hand_over(common::LineReader& in, const common::Name16& name,
                                        int name_length, const std::string& current_file,
                                        bool from_primary, common::TextBuffer& too_long);
  // Waits until every profile handed over has been written; throws what
  // ended the run there, once.
  void settle();
  // settle, then ends the threads.
  void finish();

 private:
  struct Worker;
  void submit_open_job();
  void work(ProfileJob& job, int worker);
  void deliver(ProfileJob& job);

  MechanismTables& tables_;
  Mixtures& mixtures_;
  std::string mech_id_;
  RunOutputs& outputs_;
  common::Console& console_;
  PoolShape shape_;
  int profiles_seen_ = 0;
  bool tried_ = false;
  std::vector<std::unique_ptr<Worker>> workers_;
  ProfileJob* open_ = nullptr;            // the job being filled, not yet handed over
  common::OrderedPool<ProfileJob> pool_;  // last: its threads end before the rest goes
};

}  // namespace assign
