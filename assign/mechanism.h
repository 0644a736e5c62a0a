// The compound table and the assignment list of a mechanism, loaded from the
// mechanism assignment file (MechID + "ASN.DAT") and checked against the model
// species table.
//
// Every compound a profile may name has an entry with its molecular weight, a
// non-VOC flag and a class. Assigned compounds (class 0) own a slice of the
// shared assignment list: entries of model species, molar yield and mass
// weight. The list can be appended to after loading (the unassigned-moles
// mixture adds a slice and points the unassigned compounds at it).
//
// Indices are 0-based. Duplicate compound names are kept; a lookup by name
// gives the first entry of that name.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assign/model_species.h"
#include "common/text/console.h"
#include "common/text/first_match_index.h"
#include "common/text/fixed_text.h"
#include "common/text/line_reader.h"

namespace assign {

inline constexpr int kMaxCompounds = common::capacity::kMaxSpc;    // MAXSPC
inline constexpr int kMaxAssignments = common::capacity::kMaxAsn;  // MAXASN

enum class CompoundClass : std::int8_t {
  kMixtureAssigned = -1,  // unassigned, now assigned through the unassigned-moles mixture
  kAssigned = 0,
  kUnassigned = 1,
  kNonVolatile = 2,
  kUnknown = 3,
  kInert = 4,
};

// 32 bytes: two compounds to a cache line.
struct Compound {
  common::Name16 name;
  float mw = 0.0f;  // as read, not checked
  // Slice of the assignment list, first to last inclusive; empty when
  // last < first. Meaningful for assigned and mixture-assigned compounds.
  int first = 0;
  int last = -1;
  bool non_voc = false;  // the VOC digit read 0 (or was blank)
  CompoundClass klass = CompoundClass::kAssigned;
};

struct Assignment {
  int species = 0;           // index in the model species table
  float yield = 0.0f;        // moles of model species per mole of compound
  float mass_weight = 0.0f;  // share of the compound's mass
};

class CompoundTable {
 public:
  CompoundTable();

  int size() const { return static_cast<int>(entries_.size()); }
  bool full() const { return size() >= kMaxCompounds; }
  const Compound& operator[](int i) const { return entries_[static_cast<std::size_t>(i)]; }

  // Index of the first compound named `name`, or -1.
  int find(const common::Name16& name) const {
    return first_index_.find(name, [&](int i) -> const common::Name16& { return (*this)[i].name; });
  }

  // Appends a compound (no capacity check) and returns its index.
  int append(const Compound& compound);

  bool any_unassigned() const;
  // Turns every unassigned compound into a mixture-assigned one whose slice
  // is first..last.
  void assign_unassigned(int first, int last);

 private:
  std::vector<Compound> entries_;
  common::FirstMatchIndex<16, kMaxCompounds> first_index_;
};

// Storage for all kMaxAssignments entries is taken up front, so spans of
// entries stay valid while further entries are appended.
class AssignmentList {
 public:
  AssignmentList() { entries_.reserve(kMaxAssignments); }

  int size() const { return static_cast<int>(entries_.size()); }
  bool full() const { return size() >= kMaxAssignments; }
  const Assignment& operator[](int i) const { return entries_[static_cast<std::size_t>(i)]; }

  // Appends an entry; when the list already holds kMaxAssignments entries,
  // writes "STOP INCREASE MAXASN" on standard error and throws
  // common::Failure (status 2) instead.
  void append_or_stop(const Assignment& entry, common::Console& console);
  // Divides the mass weight of every entry from `first` to the end by `sum`.
  void divide_mass_weights(int first, float sum);

  // The entries first..last (empty when last < first).
  std::span<const Assignment> slice(int first, int last) const {
    if (last < first) return {};
    return std::span<const Assignment>(entries_).subspan(
        static_cast<std::size_t>(first), static_cast<std::size_t>(last - first + 1));
  }
  std::span<const Assignment> slice(const Compound& c) const { return slice(c.first, c.last); }

 private:
  std::vector<Assignment> entries_;
};

// The tables of a mechanism, as a run holds them from phase 3 on.
struct MechanismTables {
  ModelSpeciesTable model_species;
  CompoundTable compounds;
  AssignmentList assignments;

  // The unassigned-moles mixture: when any compound is unassigned, appends
  // `entries` to the assignment list as one slice and points every unassigned
  // compound at it (mixture-assigned); otherwise changes nothing. A full
  // assignment list ends the run as AssignmentList::append_or_stop does.
  void assign_unassigned(std::span<const Assignment> entries, common::Console& console);
};

// Loads the mechanism assignment file `path` against the model species table
// `species` and returns the three tables; `mech_id` (trimmed) is used in
// messages. On a failure writes its messages and throws common::Failure (status
// 1, or 2 for too many compounds, a full assignment list or a missing
// column-name record).
MechanismTables load_assignments(const std::string& path, std::string_view mech_id,
                                 ModelSpeciesTable species, common::Console& console);
// The same from a reader opened on the file (or on its text).
MechanismTables load_assignments(std::unique_ptr<common::LineReader> file, std::string_view mech_id,
                                 ModelSpeciesTable species, common::Console& console);

// Phases 2 and 3 of a run: the model species file, then the mechanism
// assignment file, each ending the run as its loader does.
MechanismTables load_mechanism_tables(const std::string& model_species_path,
                                      const std::string& assignment_path, std::string_view mech_id,
                                      common::Console& console);

}  // namespace assign
