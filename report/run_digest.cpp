/*
 * Condenses a run into counts, sums and bounded lists as it streams past. add_line() gathers the
 * GSPRO lines of the current profile in running counters, and end_profile() moves them into the
 * view, resets them and updates the run's figures. A profile's lines must therefore be added
 * before its row is ended. Rows must come in the summary's order, because the mixture shares kept
 * from an [a] row affect the splits of the rows after it.
 */
#include "report/run_digest.h"

#include <algorithm>
#include <cmath>

namespace report {
namespace {

// Missing figures are NaN, and one of them would turn every later sum into NaN.
double known(double value) {
  return std::isnan(value) ? 0.0 : value;
}

bool lower_share(const ProfileView& a, const ProfileView& b) {
  return known(a.row.figures[kAsnFrc]) < known(b.row.figures[kAsnFrc]);
}

}  // namespace

std::array<double, kClassCount> split_classes(const SummaryRow& row,
                                              const UnknownMixture& mixture) {
  std::array<double, kClassCount> split{};
  if (row.kind != RowKind::kProfile) return split;
  const auto& f = row.figures;
  const double assigned = known(f[kAsnFrc]);
  const double unassigned = known(f[kNOAfrc]);
  const double unknown = known(f[kUNKfrc]);
  double taken = unassigned < 0.0 ? -unassigned : 0.0;
  if (unknown < 0.0) {
    // Without the mixture's own row, all of the unknown mass that AsnFrc can
    // hold is taken to have gone there.
    const double share = mixture.known ? mixture.assigned : 1.0;
    // With AsnFrc 0.9, NOAfrc -0.1, UNKfrc -0.2 and a mixture share of 0.75, `taken` is 0.1 plus
    // min(0.15, 0.8), so 0.25, and 0.65 stays assigned. The cap keeps the unknown part within what
    // the first part left of AsnFrc.
    taken += std::min(-unknown * share, std::max(assigned - taken, 0.0));
  }
  split[kMixture] = taken;
  split[kAssigned] = assigned - taken;
  split[kUnassigned] = std::max(unassigned, 0.0);
  split[kUnknown] = std::max(unknown, 0.0);
  split[kNonVolatile] = known(f[kNVfrc]);
  split[kInert] = known(f[kUNRfrc]);
  return split;
}

bool RunDigest::add_line(std::string_view species, double split, double fraction) {
  ++gspro_lines_;
  ++current_lines_;
  current_fractions_ += known(fraction);
  auto it = species_.find(species);
  if (it == species_.end()) {
    // At the limit only a new name is refused; lines of species already held are still added.
    if (species_.size() >= kMaxSpecies) return false;
    it = species_.emplace(std::string(species), SpeciesTotal{}).first;
  }
  it->second.mass += known(fraction);
  it->second.moles += known(split);
  ++it->second.profiles;
  return true;
}

// The returned reference is to last_, which the next call overwrites, so a view needed for longer
// must be copied.
const ProfileView& RunDigest::end_profile(SummaryRow row, long summary_line, std::string title,
                                          std::string behind) {
  ProfileView& view = last_;
  view.row = std::move(row);
  view.title = std::move(title);
  view.behind = std::move(behind);
  view.order = ++order_;
  view.summary_line = summary_line;
  view.gspro_lines = current_lines_;
  view.fraction_sum = current_fractions_;
  view.flags = 0;
  current_lines_ = 0;
  current_fractions_ = 0.0;

  const SummaryRow& r = view.row;
  // Set anew for each row, so after the run it tells of the last row only.
  ended_early_ = r.kind == RowKind::kError || r.kind == RowKind::kNotFound;
  if (r.kind != RowKind::kProfile) {
    ++errors_[static_cast<std::size_t>(r.kind)];
    view.split = {};
    view.flags = kFlagError;
    list(kFlagError, view);
    return view;
  }

  ++profiles_;
  view.split = split_classes(r, mixture_);
  // Comes after the split, so an [a] row is itself split with the mixture known before it.
  if (r.msg == "[a]") mixture_ = {true, known(r.figures[kAsnFrc])};
  for (std::size_t c = 0; c < kClassCount; ++c) split_sums_[c] += view.split[c];
  non_voc_sum_ += known(r.figures[kNVOCfrc]);

  const double share = r.figures[kAsnFrc];
  if (!std::isnan(share)) {
    if (share < 0.0 || share > 1.0) ++out_of_range_;
    const double clamped = std::clamp(share, 0.0, 1.0);
    // A share of 0.83 goes to bin 16 (16.6 cut down). A share of 1.0 would give 20, so the minimum
    // puts it in the last bin, 19. Shares out of range land in the end bins.
    ++bins_[std::min(static_cast<std::size_t>(clamped * kBins), std::size_t{kBins - 1})];
  }
  if (std::isnan(share) || share < kLowAssignedShare) view.flags |= kFlagLow;
  // A profile without GSPRO lines has a sum of 0 and is flagged here too.
  if (std::fabs(view.fraction_sum - 1.0) > kNormalisedTolerance) view.flags |= kFlagNotNormalised;
  if (r.msg != "ok") {
    view.flags |= kFlagNote;
    ++marked_[static_cast<std::size_t>(r.msg[1] - 'a')];
  }
  // Runs once all flags are set, because each list stores a copy of the view. One profile can
  // enter several lists.
  for (Flag flag : {kFlagNotNormalised, kFlagLow, kFlagNote})
    if (view.flags & flag) list(flag, view);
  return view;
}

void RunDigest::list(Flag flag, const ProfileView& view) {
  // Counted even when the list is full, so flagged() can exceed the number of views that listed()
  // returns.
  ++flag_counts_[flag];
  std::vector<ProfileView>& listed = lists_[flag];
  if (flag != kFlagLow) {
    if (listed.size() < kListed) listed.push_back(view);
    return;
  }
  // The lowest shares: a max-heap of kListed entries.
  if (listed.size() < kListed) {
    listed.push_back(view);
    std::push_heap(listed.begin(), listed.end(), lower_share);
  } else if (lower_share(view, listed.front())) {
    // The front holds the highest share kept. pop_heap moves it to the back, where the lower
    // newcomer replaces it; an equal share does not displace it.
    std::pop_heap(listed.begin(), listed.end(), lower_share);
    listed.back() = view;
    std::push_heap(listed.begin(), listed.end(), lower_share);
  }
}

long RunDigest::flagged(Flag flag) const {
  const auto it = flag_counts_.find(flag);
  return it == flag_counts_.end() ? 0 : it->second;
}

std::vector<ProfileView> RunDigest::listed(Flag flag) const {
  const auto it = lists_.find(flag);
  if (it == lists_.end()) return {};
  std::vector<ProfileView> out = it->second;
  // The heap's storage is not in sorted order. Ties go by position in the run, and a missing share
  // sorts as 0.
  if (flag == kFlagLow)
    std::stable_sort(out.begin(), out.end(), [](const ProfileView& a, const ProfileView& b) {
      return lower_share(a, b) || (!lower_share(b, a) && a.order < b.order);
    });
  return out;
}

std::array<double, kClassCount> RunDigest::mean_split() const {
  std::array<double, kClassCount> mean{};
  if (profiles_ == 0) return mean;
  for (std::size_t c = 0; c < kClassCount; ++c)
    mean[c] = split_sums_[c] / static_cast<double>(profiles_);
  return mean;
}

double RunDigest::mean_non_voc() const {
  return profiles_ == 0 ? 0.0 : non_voc_sum_ / static_cast<double>(profiles_);
}

}  // namespace report
