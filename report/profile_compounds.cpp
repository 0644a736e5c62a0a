/*
 * Walks a run's primary input one profile at a time and gathers, per class, the compounds behind
 * the shares that were not assigned. next() picks the reader that a line comes from, the primary
 * or a nested one, and read_compounds() goes on from that reader's position, so the readers'
 * positions are the state that links the calls. A filled ProfileCompounds then serves
 * add_to_totals() for run-wide sums and behind_text() for one row's text. Both divide by the
 * profile's total, which counts its compounds of every class.
 */
#include "report/profile_compounds.h"

#include <algorithm>
#include <cstdio>

#include "assign/preprocessor.h"
#include "common/formats/data_file.h"
#include "common/formats/profile_file.h"
#include "report/run_reader.h"

namespace report {
namespace {

bool begins_with(std::string_view text, std::string_view head) {
  return text.substr(0, head.size()) == head;
}

// The special names, recognised as the assigner does by the name's first
// characters followed by a blank.
bool names(const common::Name16& name, std::string_view special) {
  // The character after the special name must be a blank, so NONVOLX is not taken for NONVOL. The
  // size test comes first to keep that index inside the view.
  const std::string_view padded = name.view();
  return padded.size() > special.size() && begins_with(padded, special) &&
         padded[special.size()] == ' ';
}

void add(std::vector<CompoundMass>& list, std::string_view name, double mass) {
  for (CompoundMass& c : list)
    if (c.name == name) {
      c.mass += mass;
      return;
    }
  list.push_back({std::string(name), mass});
}

// A share in per cent to one decimal; a share too small to show so is
// "<0.1 %", not zero.
std::string percent(double share) {
  // The bound is half of the last decimal printed: 0.0004 is 0.04 per cent, which "%.1f" would
  // show as 0.0. An exact zero still prints as "0.0 %".
  if (share > 0.0 && share < 0.0005) return "<0.1 %";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f %%", 100.0 * share);
  return buffer;
}

}  // namespace

// Special names are tested before the table is searched, so they decide the class even if the
// table also holds an entry for them.
BehindClass behind_class(const common::Name16& name, const assign::CompoundTable& compounds) {
  if (names(name, "NONVOL")) return kBehindNonVolatile;
  if (names(name, "NOASN") || names(name, "UNKNOWN")) return kBehindUnknown;
  if (names(name, "INERT")) return kBehindCount;
  const int i = compounds.find(name);
  if (i < 0) return kBehindCount;
  switch (compounds[i].klass) {
    case assign::CompoundClass::kUnassigned:
    case assign::CompoundClass::kMixtureAssigned:
      return kBehindUnassigned;
    case assign::CompoundClass::kNonVolatile:
      return kBehindNonVolatile;
    case assign::CompoundClass::kUnknown:
      return kBehindUnknown;
    default:
      return kBehindCount;
  }
}

CompositionWalk::CompositionWalk(const std::string& in_file, const assign::CompoundTable& compounds)
    : path_(in_file), compounds_(compounds), primary_(common::LineReader::open(in_file)) {
  if (!primary_) throw BadInput{in_file, 0, "cannot be opened"};
  // The size test guards the subtraction, which would wrap around for a name shorter than four
  // characters. The suffix must be in capitals.
  emc_ = in_file.size() >= 4 && in_file.substr(in_file.size() - 4) == ".EMC";
}

CompositionWalk::~CompositionWalk() = default;

long CompositionWalk::line() const {
  return static_cast<long>(primary_->line_number());
}

void CompositionWalk::note_file(const std::string& name) {
  // A repeated name, or a new one once kFilesKept are held, is not stored, but the opening is
  // still counted: one file opened twice gives one name and a count of 2.
  if (files_.size() < kFilesKept && std::find(files_.begin(), files_.end(), name) == files_.end())
    files_.push_back(name);
  ++files_opened_;
}

void CompositionWalk::read_compounds(common::LineReader& in, ProfileCompounds& out) {
  common::CompoundLine compound;
  while (common::next_compound_line(in, compound) == common::NextLine::kCompound) {
    // A mass that could not be read counts as zero, yet its compound is still listed under its
    // class.
    const double mass = compound.mass_error ? 0.0 : static_cast<double>(compound.mass);
    // Added before the class is known, so that shares are taken of the whole profile, assigned and
    // inert mass included.
    out.total += mass;
    const BehindClass c = behind_class(compound.name, compounds_);
    if (c != kBehindCount) add(out.by_class[c], compound.name.trimmed(), mass);
  }
}

bool CompositionWalk::next(ProfileCompounds& out) {
  out = ProfileCompounds{};
  if (ended_) return false;
  if (emc_) {
    // A single profile after a header section.
    emc_ = false;
    // Set before anything is read, so a second call returns false whether or not the header
    // section could be skipped.
    ended_ = true;
    if (!common::skip_header_section(*primary_, common::kAssignerLineWidth)) return false;
    read_compounds(*primary_, out);
    return true;
  }
  std::string line;
  for (;;) {
    common::LineReader& in = nested_ ? *nested_ : *primary_;
    if (!in.next(line, common::kAssignerLineWidth)) {
      if (!nested_) {
        ended_ = true;
        return false;
      }
      // The end of a nested file only returns the walk to the primary input, at the line after its
      // INPUT= line.
      nested_.reset();
      continue;
    }
    if (common::is_comment_line(line) || common::begins_with_point(line)) continue;
    if (begins_with(line, "MULTI-PROF ")) continue;
    if (!nested_ && begins_with(line, "INPUT=")) {
      // The offset 6 is the length of "INPUT=". Trimming cannot cut into it, because it ends in a
      // character that is not a blank.
      const std::string obx =
          assign::preprocessor_output_name(common::trim_trailing(line).substr(6));
      // A file the pre-processor did not write gave the run no profiles.
      nested_ = common::LineReader::open(obx);
      if (nested_) note_file(obx);
      continue;
    }
    const bool from_primary = !nested_;
    const common::ProfileName p = common::read_profile_name(line, from_primary);
    out.name = std::string(p.name.view().substr(0, static_cast<std::size_t>(p.length)));
    if (from_primary && !p.file_name.empty() && p.file_name[0] != ' ') {
      const std::unique_ptr<common::LineReader> file = common::LineReader::open(p.file_name);
      if (!file)
        throw BadInput{path_, static_cast<long>(in.line_number()),
                       "the composition file " + p.file_name + " cannot be opened"};
      note_file(p.file_name);
      // If the header section cannot be skipped, the profile is still returned, with no compounds
      // and a total of 0, so the walk yields one profile for this line either way.
      if (common::skip_header_section(*file, common::kAssignerLineWidth))
        read_compounds(*file, out);
      return true;
    }
    read_compounds(in, out);
    return true;
  }
}

void add_to_totals(const ProfileCompounds& profile, BehindTotals& totals) {
  // Without mass there is no share to compute, so the profile is left out of the counts as well.
  if (profile.total == 0.0) return;
  for (std::size_t c = 0; c < kBehindCount; ++c)
    for (const CompoundMass& m : profile.by_class[c]) {
      auto it = totals[c].find(m.name);
      if (it == totals[c].end()) it = totals[c].emplace(m.name, BehindTotal{}).first;
      it->second.share += m.mass / profile.total;
      ++it->second.profiles;
    }
}

std::string behind_text(const ProfileCompounds& profile, std::size_t shown) {
  std::string text;
  for (std::size_t c = 0; c < kBehindCount; ++c) {
    std::vector<CompoundMass> list = profile.by_class[c];
    if (list.empty()) continue;
    // Stable, so compounds of equal mass keep their order of first appearance and the text is the
    // same from run to run.
    std::stable_sort(list.begin(), list.end(),
                     [](const CompoundMass& a, const CompoundMass& b) { return a.mass > b.mass; });
    text += std::string(text.empty() ? "" : "; ") + kBehindNames[c] + ":";
    for (std::size_t i = 0; i < list.size() && i < shown; ++i)
      text += std::string(i ? ", " : " ") + list[i].name + " " +
              (profile.total != 0.0 ? percent(list[i].mass / profile.total) : "?");
    // With seven compounds in a class and `shown` at 5, the five largest are named and " and 2
    // more" follows.
    if (list.size() > shown) text += " and " + std::to_string(list.size() - shown) + " more";
  }
  return text;
}

}  // namespace report
