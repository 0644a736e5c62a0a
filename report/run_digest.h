// What the report shows of a run, gathered while its summary rows and GSPRO
// lines stream past: counts, the assigned-share distribution, the class split
// of each profile, the profiles to look at first (bounded lists), and the
// mass carried by each model species across the run. Nothing grows with the
// number of profiles or GSPRO lines except the species totals, which are
// bounded by kMaxSpecies.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "report/summary_rows.h"

namespace report {

// The classes a profile's mass is split into, in the order the page draws
// them. Non-VOC mass overlaps these classes and is kept apart.
enum MassClass { kAssigned, kMixture, kUnassigned, kUnknown, kNonVolatile, kInert, kClassCount };

enum Flag : unsigned {
  kFlagError = 1,          // an error row or a profile without mass
  kFlagNotNormalised = 2,  // its GSPRO mass fractions do not add up to 1
  kFlagLow = 4,            // assigned share below kLowAssignedShare
  kFlagNote = 8,           // marked [a] to [d]
};

inline constexpr double kLowAssignedShare = 0.8;
inline constexpr double kNormalisedTolerance = 0.001;
inline constexpr std::size_t kMaxSpecies = 100000;

// The shares of the last unknown-mass mixture profile (the row marked [a]):
// a profile marked [c] had its unknown mass u shared out as u times these.
struct UnknownMixture {
  bool known = false;
  double assigned = 0.0;
};

// Splits a profile row's mass into the classes. The CSV keeps mixture mass
// inside AsnFrc: mass of compounds taken by the unassigned-moles mixture
// shows as a negative NOAfrc, unknown mass taken by the unknown-mass mixture
// as a negative UNKfrc (of which the mixture's assigned share went to AsnFrc).
std::array<double, kClassCount> split_classes(const SummaryRow& row, const UnknownMixture& mixture);

struct ProfileView {
  SummaryRow row;
  long order = 0;         // 1-based position among the summary's rows
  long summary_line = 0;  // line of the CSV summary
  std::array<double, kClassCount> split{};
  int gspro_lines = 0;
  double fraction_sum = 0.0;  // sum of the profile's GSPRO mass fractions
  unsigned flags = 0;
  std::string title;   // the profile's name in a profiles table, when given
  std::string behind;  // the compounds behind its unassigned, non-volatile, unknown shares
};

// Hash for looking names up by string_view without building a string.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept {
    return std::hash<std::string_view>{}(text);
  }
};

struct SpeciesTotal {
  double mass = 0.0;   // sum of mass fractions over the profiles
  double moles = 0.0;  // sum of split factors over the profiles
  long profiles = 0;
};

using SpeciesTotals = std::unordered_map<std::string, SpeciesTotal, TextHash, std::equal_to<>>;

class RunDigest {
 public:
  static constexpr std::size_t kListed = 50;  // profiles shown per attention list
  static constexpr int kBins = 20;            // assigned-share distribution

  // One GSPRO line of the profile being read; false when the run has more
  // than kMaxSpecies distinct model species.
  bool add_line(std::string_view species, double split, double fraction);
  // Ends the profile whose lines were just added; returns its view.
  const ProfileView& end_profile(SummaryRow row, long summary_line, std::string title = {},
                                 std::string behind = {});
  void add_note(char letter) { notes_[static_cast<std::size_t>(letter - 'a')] = true; }

  // Counts.
  long rows() const { return order_; }
  long profiles() const { return profiles_; }  // rows with figures
  long errors(RowKind kind) const { return errors_[static_cast<std::size_t>(kind)]; }
  long flagged(Flag flag) const;
  long marked(char letter) const { return marked_[static_cast<std::size_t>(letter - 'a')]; }
  bool note(char letter) const { return notes_[static_cast<std::size_t>(letter - 'a')]; }
  long gspro_lines() const { return gspro_lines_; }
  long out_of_range() const { return out_of_range_; }
  // True when the last row is an error that ends a run.
  bool ended_early() const { return ended_early_; }

  const std::array<long, kBins>& bins() const { return bins_; }
  // Mean class split over the profiles with figures.
  std::array<double, kClassCount> mean_split() const;
  double mean_non_voc() const;

  // The profiles listed under each flag: errors, not normalised and notes in
  // the order of the run, low assigned share lowest first.
  std::vector<ProfileView> listed(Flag flag) const;

  const SpeciesTotals& species() const { return species_; }

  // Whether profile names from a profiles table, and the compounds behind
  // the shares from the run's input, are part of the views.
  void set_named(bool named) { named_ = named; }
  void set_behind_known(bool known) { behind_known_ = known; }
  bool named() const { return named_; }
  bool behind_known() const { return behind_known_; }

 private:
  void list(Flag flag, const ProfileView& view);

  long order_ = 0;
  long profiles_ = 0;
  long gspro_lines_ = 0;
  long out_of_range_ = 0;
  bool ended_early_ = false;
  std::array<long, 4> errors_{};
  std::array<long, 4> marked_{};
  std::array<bool, 4> notes_{};
  std::map<unsigned, long> flag_counts_;
  std::array<long, kBins> bins_{};
  std::array<double, kClassCount> split_sums_{};
  double non_voc_sum_ = 0.0;
  UnknownMixture mixture_;

  int current_lines_ = 0;
  double current_fractions_ = 0.0;
  ProfileView last_;
  bool named_ = false;
  bool behind_known_ = false;

  std::map<unsigned, std::vector<ProfileView>> lists_;
  SpeciesTotals species_;
};

}  // namespace report
