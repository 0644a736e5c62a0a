// The two assignment tables of the pre-processor.
//
// The compound assignment table ("SPECASN.DAT") gives, for each UID, the
// compounds it stands for and the fraction of the UID's mass each one takes.
// Entries of one UID stand on consecutive lines and form one run; a UID that
// comes back after another one starts a second run, which lookups never find.
//
// The SAROAD table (SARtype + "SARID.DAT") maps species codes of a SAROAD
// style classification to UIDs.
//
// Both tables keep every entry in file order, as loaded, and answer lookups
// through hash indexes built at load time in which the first occurrence of a
// key wins, so each lookup costs the same whatever the size of the table.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/formats/capacities.h"
#include "common/formats/preprocessor_files.h"
#include "common/formats/profile_file.h"
#include "common/text/console.h"
#include "common/text/first_match_index.h"
#include "common/text/fixed_text.h"
#include "common/text/line_reader.h"

namespace prep {

using common::Name16;
using SarCode = common::FixedText<12>;

// Capacities: entries of the compound assignment table, UID runs, entries of
// the SAROAD table.
inline constexpr int kMaxSpc = common::capacity::kPrepMaxSpc;
inline constexpr int kMaxUid = common::capacity::kMaxUid;
inline constexpr int kMaxSar = common::capacity::kMaxSar;

using common::kCompoundAssignmentFile;

// An entry's index in the fewest bytes that hold every index of a full
// table.
using EntryIndex = std::conditional_t<kMaxSpc <= std::numeric_limits<std::uint16_t>::max() + 1,
                                      std::uint16_t, std::int32_t>;

// One run of consecutive entries with the same UID: entry indexes first to
// last, both included (0-based).
struct UidRange {
  EntryIndex first = 0;
  EntryIndex last = 0;
};

// Reads one data line of the compound assignment table, laid out as
// "(2A16,F10.8)": the UID in columns 1-16, the compound in columns 17-32 and
// the fraction in columns 33-42; columns beyond the line's end read as
// blanks. `fraction_error` holds for a fraction that is not a number.
struct AssignmentLine {
  Name16 uid;
  Name16 compound;
  float fraction = 0.0f;
  bool fraction_error = false;
};
AssignmentLine read_assignment_line(std::string_view line);

// Reads the code and the UID of a data line of the SAROAD table: its first
// two fields, as the free-form field scanner finds them in 80 columns (blank
// when missing).
void read_saroad_line(std::string_view line, SarCode& code, Name16& uid);

class CompoundAssignmentTable {
 public:
  // Loads the compound assignment table from `path`. On failure writes the
  // messages and throws common::Failure (status 2).
  void load(const std::string& path, common::Console& console);
  // The same from a reader opened on the file (or on its text), or null
  // when it could not be opened.
  void load(const std::unique_ptr<common::LineReader>& file, common::Console& console);

  // The first run of the UID, or null when the UID has no assignment.
  const UidRange* find(const Name16& uid) const {
    const int run = find_run_index(uid);
    return run < 0 ? nullptr : &runs_[static_cast<std::size_t>(run)];
  }
  // The same run by its position among the runs, in file order, or -1.
  int find_run_index(const Name16& uid) const {
    return uid_index_.find(uid, [&](int r) -> const Name16& { return run_uid(r); });
  }
  const UidRange& run(int index) const { return runs_[static_cast<std::size_t>(index)]; }
  const Name16& run_uid(int index) const { return run_uids_[static_cast<std::size_t>(index)]; }

  // Entry i: the id of its compound (dense, 0 to compound_count() - 1; all
  // entries that name the same compound share it) and its fraction.
  int compound_id(int i) const { return compound_ids_of_entries_[static_cast<std::size_t>(i)]; }
  float fraction(int i) const { return fractions_[static_cast<std::size_t>(i)]; }
  // The name field of the compound's lines in the compound profile file
  // (quoted and padded as common::put_compound_name_field makes it), made once
  // when the compound is first seen.
  std::string_view name_field(int id) const {
    const Field& f = name_fields_[static_cast<std::size_t>(id)];
    return {f.text.data(), f.size};
  }
  int compound_count() const { return static_cast<int>(compound_names_.size()); }

 private:
  // A compound's id in the fewest bytes that hold every id a full table can
  // have: loading a table costs mostly the pages its entries fill.
  using CompoundId = std::conditional_t<kMaxSpc <= std::numeric_limits<std::uint16_t>::max() + 1,
                                        std::uint16_t, std::int32_t>;
  // A compound's name field in place.
  struct Field {
    std::array<char, common::kMaxCompoundNameField> text;
    std::uint8_t size;
  };
  const Name16& name(int id) const { return compound_names_[static_cast<std::size_t>(id)]; }
  // Adds an entry's fraction and its place in a run; its compound's id, and
  // a new run's place in the index of UIDs, come with add_compounds, for the
  // entries in order.
  void add(const Name16& uid, float fraction, std::string_view line, common::Console& console);
  void add_compounds(std::span<const Name16> compounds);
  [[gnu::noinline]] void add_compound(const Name16& compound);
  [[gnu::noinline]] void add_run(const Name16& uid, int index, std::string_view line,
                                 common::Console& console);

  // Room for every array below at the table's full capacity, in one block:
  // the pages come as the arrays fill them, and none is taken by the
  // allocator's own marks between blocks.
  static constexpr std::size_t kRoom =
      kMaxSpc * (sizeof(CompoundId) + sizeof(float) + sizeof(Name16) + sizeof(Field)) +
      kMaxUid * (sizeof(Name16) + sizeof(UidRange)) + 64;
  std::pmr::monotonic_buffer_resource room_{kRoom};
  // The entries, in file order: their compounds' ids and their fractions.
  std::pmr::vector<CompoundId> compound_ids_of_entries_{&room_};
  std::pmr::vector<float> fractions_{&room_};
  // The compounds by id, in order of first appearance: their names (a table
  // of names alone, which the index reads at every entry) and their name
  // fields.
  std::pmr::vector<Name16> compound_names_{&room_};
  std::pmr::vector<Field> name_fields_{&room_};
  common::FirstMatchIndex<16, kMaxSpc> compound_ids_;  // id of each compound name
  // The runs, in file order: their UIDs and entries.
  std::pmr::vector<Name16> run_uids_{&room_};
  std::pmr::vector<UidRange> runs_{&room_};
  common::FirstMatchIndex<16, kMaxUid> uid_index_;  // first run of each UID
  int indexed_runs_ = 0;                            // the runs in uid_index_
};

class SaroadTable {
 public:
  // The file read for a classification code: its significant part followed
  // by "SARID.DAT".
  static std::string file_name(std::string_view sar_type);

  // Loads the table from the file of `sar_type` and gives every code the
  // first run of its UID in `compounds` (loaded before), so that a species ID
  // reaches its compounds in one lookup (find_run). On failure writes the
  // messages and throws common::Failure (status 2).
  void load(std::string_view sar_type, const CompoundAssignmentTable& compounds,
            common::Console& console);
  // The same from the file `path` (the file of a classification code, found
  // where the run looks for its tables).
  void load_file(const std::string& path, const CompoundAssignmentTable& compounds,
                 common::Console& console);
  // The same from a reader opened on the file `name` (or on its text), or
  // null when it could not be opened.
  void load(const std::unique_ptr<common::LineReader>& file, const std::string& name,
            const CompoundAssignmentTable& compounds, common::Console& console);

  // The UID of the first entry whose code equals the species ID (null when
  // none does) and the run of that UID (null when the UID has no
  // assignment). Codes hold 12 characters, so a species ID with anything in
  // columns 13 to 16 never matches.
  struct Match {
    const Name16* uid = nullptr;
    const UidRange* run = nullptr;
  };
  Match find_run(const Name16& species_id) const;

 private:
  // The first entry of a code: the code, kept blank to 16 columns so that a
  // species ID is looked up as it stands (one with anything in columns 13 to
  // 16 finds nothing), and the run of its UID or, for a UID without one,
  // -1 - k for the k-th such UID, kept apart (the UID of a run is the run's).
  // Later entries of a code are never found and are not kept.
  struct Target {
    Name16 code;
    int run;
  };
  const Name16& code(int t) const { return targets_[static_cast<std::size_t>(t)].code; }
  const CompoundAssignmentTable* compounds_ = nullptr;
  std::vector<Target> targets_;                 // in file order
  std::vector<Name16> unassigned_;              // UIDs without a run
  common::FirstMatchIndex<16, kMaxSar> index_;  // first entry of each code
  int entries_ = 0;                             // entries read, later entries of a code included
};

}  // namespace prep
