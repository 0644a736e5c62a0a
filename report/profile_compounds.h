// The compounds behind a profile's unassigned, non-volatile and unknown
// shares, read from the run's input as the assigner walks it: the primary
// input (a parameter file, a compound profile file or an ".EMC" file), the
// composition files its profile lines name, and the compound profile files
// that the pre-processor left for its "INPUT=" lines. Each compound line is
// classed as the assigner classes it, by its special name or by the
// mechanism's compound table. Profiles come out in the order the assigner
// finished them, which is the order of the summary's rows.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assign/mechanism.h"
#include "common/text/line_reader.h"

namespace report {

// The classes whose compounds are shown, in this order.
enum BehindClass { kBehindUnassigned, kBehindNonVolatile, kBehindUnknown, kBehindCount };
inline constexpr std::array<const char*, kBehindCount> kBehindNames = {"unassigned", "non-volatile",
                                                                       "unknown"};

struct CompoundMass {
  std::string name;
  double mass = 0.0;
};

struct ProfileCompounds {
  std::string name;    // as the profile line gives it (empty for an ".EMC" input)
  double total = 0.0;  // sum of the masses of all its compound lines
  // Each compound once, its masses summed, in order of first appearance.
  std::array<std::vector<CompoundMass>, kBehindCount> by_class;
};

// Which class a compound line's mass goes to; kBehindCount when none of the
// three (assigned, inert, or not in the table).
BehindClass behind_class(const common::Name16& name, const assign::CompoundTable& compounds);

class CompositionWalk {
 public:
  // BadInput (run_reader.h) when the input cannot be opened.
  CompositionWalk(const std::string& in_file, const assign::CompoundTable& compounds);
  ~CompositionWalk();
  // The next profile; false at the end of the input. A composition file or
  // pre-processor output that cannot be opened is a BadInput.
  bool next(ProfileCompounds& out);
  const std::string& path() const { return path_; }
  long line() const;  // of the primary input, for messages
  // The files it opened besides the primary input, in order (the first
  // kFilesKept distinct names), and how many times it opened one.
  static constexpr std::size_t kFilesKept = 20;
  const std::vector<std::string>& files() const { return files_; }
  long files_opened() const { return files_opened_; }

 private:
  void read_compounds(common::LineReader& in, ProfileCompounds& out);
  void note_file(const std::string& name);

  std::string path_;
  const assign::CompoundTable& compounds_;
  std::unique_ptr<common::LineReader> primary_;
  std::unique_ptr<common::LineReader> nested_;  // a compound profile file of an INPUT= line
  bool emc_ = false;
  bool ended_ = false;
  std::vector<std::string> files_;
  long files_opened_ = 0;
};

// Run-wide: the compounds behind each class, their mass share summed over
// the profiles (each profile counted once), and the profiles they appear in.
// Bounded by the compound table.
struct BehindTotal {
  double share = 0.0;
  long profiles = 0;
};
using BehindTotals = std::array<std::map<std::string, BehindTotal, std::less<>>, kBehindCount>;

void add_to_totals(const ProfileCompounds& profile, BehindTotals& totals);

// A short text of the compounds behind a profile's shares: per class the
// largest `shown` compounds by share of the profile's mass, e.g.
// "unassigned: PINENE 12.5 %, LIMONENE 3.0 %; unknown: UNKNOWN 5.0 %".
std::string behind_text(const ProfileCompounds& profile, std::size_t shown = 5);

}  // namespace report
