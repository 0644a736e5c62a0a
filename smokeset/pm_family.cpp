/*
 * Implements the PM family: it loads the PM tables and profiles, says which runs exist, checks
 * their inputs and writes each run's GSPRO lines. load() fills data_ and profiles_, which the
 * later calls only read, so several write() calls can share them. For one run, write() shapes the
 * tables for its scheme, model and run type, puts out the #NHAP headers, then speciates the
 * profiles one after another. Gaps in the input and profiles that cannot be speciated end the run
 * with an input failure.
 */
#include "smokeset/pm_family.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "common/system/run_end.h"
#include "smokeset/pm_tables.h"

namespace smokeset {
namespace {

using namespace pm;

constexpr std::array<RunType, 3> kRunTypes = {RunType::kCriteria, RunType::kIntegrateTom,
                                              RunType::kIntegrateResidPm};
constexpr std::array<Scheme, 4> kSchemes = {Scheme::kAe6, Scheme::kCr1, Scheme::kCr2, Scheme::kGc};
constexpr std::size_t kShownInSummary = 20;

Model model_of(Aqm aqm) {
  return aqm == Aqm::kCmaq ? Model::kCmaq : Model::kCamx;
}

std::optional<Scheme> scheme_named(std::string_view name) {
  for (const Scheme s : kSchemes) {
    if (scheme_name(s) == name) return s;
  }
  return std::nullopt;
}

std::optional<RunType> run_type_named(std::string_view name) {
  for (const RunType r : kRunTypes) {
    if (run_type_name(r) == name) return r;
  }
  return std::nullopt;
}

class PmFamily final : public Family {
 public:
  explicit PmFamily(NcomRule rule) : ncom_rule_(rule) {}

  std::string_view name() const override { return "PM"; }
  std::string_view default_data_folder() const override { return "speciate_pm"; }
  bool claims(std::string_view mechanism) const override { return mechanism.substr(0, 3) == "PM-"; }
  bool writes_gscnv() const override { return false; }
  // write() reads the loaded tables and profiles only; each run shapes its
  // own RunTables and scratch weights.
  bool writes_in_parallel() const override { return true; }

  void load(const std::string& data_dir, const Settings& settings,
            const speciate::Messages& messages) override {
    settings_ = settings;
    if (settings.toxics) {
      // The PM run types have toxics tables of their own; a user's table is
      // the VOC family's.
      messages.line("--toxics " + settings.toxics->file +
                    " is for the VOC mechanisms: the PM files are written without it");
    }
    data_ = load_pm_data(data_dir, messages);
    // The profiles are built from data_, so the tables must be loaded first.
    profiles_ = load_profiles(data_, messages);
  }

  // The schemes of the mapping that the method knows, in its order.
  std::vector<std::string> mechanisms() const override {
    std::vector<std::string> names;
    for (const PmData::Mapping& m : data_.mapping) {
      const std::string name(scheme_name(m.scheme));
      // Several mapping rows can share a scheme. Each name is kept once, at the place of its first
      // row.
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
  }

  std::vector<std::string> run_types() const override {
    std::vector<std::string> names;
    for (const RunType r : kRunTypes) names.emplace_back(run_type_name(r));
    return names;
  }

  // A scheme exists for a model where the mapping has rows of both; an
  // INTEGRATE run where its toxics table has rows for the model.
  bool valid(std::string_view mechanism, std::string_view run_type, Aqm aqm) const override {
    const auto scheme = scheme_named(mechanism);
    const auto run = run_type_named(run_type);
    // An unknown name answers false here. check(), table_lines() and write() dereference the same
    // lookups without a test, so they must be given only runs whose names are known.
    if (!scheme || !run) return false;
    const Model model = model_of(aqm);
    const bool mapped = std::any_of(
        data_.mapping.begin(), data_.mapping.end(),
        [&](const PmData::Mapping& m) { return m.scheme == *scheme && m.model == model; });
    if (!mapped) return false;
    // A criteria run needs nothing beyond the mapping; the toxics rows matter only for the two
    // INTEGRATE run types.
    if (*run == RunType::kCriteria) return true;
    const std::vector<ToxicsRow>& rows = toxics_rows(data_, *run);
    return std::any_of(rows.begin(), rows.end(),
                       [&](const ToxicsRow& row) { return row.model == model; });
  }

  // Every profile a run writes must have volatility bins for its sector, a
  // PM-CR1 profile an OM/OC ratio; every scheme and model a residual species.
  void check(std::span<const Run> runs, const speciate::Messages& messages) override {
    // Ordered containers keep the report in the same order from run to run: sectors sorted by
    // their two levels, codes in the order of the profiles.
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> sectors;
    std::vector<std::string> no_ratio;
    std::set<std::string> no_residual;
    // This loop covers all loaded profiles whichever runs were chosen, because write() goes
    // through the whole list for every run.
    for (const Profile& p : profiles_) {
      if (!data_.volatility.contains(volatility_key(p.level1, p.level2))) {
        sectors[{p.level1, p.level2}].push_back(p.code);
      }
      // Written as a negated "greater than 0", so a missing ratio, zero, a negative number and NaN
      // all count as no ratio.
      if (p.type == ProfileType::kPmCr1 && !(p.om_oc_ratio && *p.om_oc_ratio > 0)) {
        no_ratio.push_back(p.code);
      }
    }
    for (const Run& r : runs) {
      const Model model = model_of(r.aqm);
      const auto scheme = scheme_named(r.mechanism);
      const bool residual =
          std::any_of(data_.mapping.begin(), data_.mapping.end(), [&](const PmData::Mapping& m) {
            // A mapping row whose species is 0 is the one that names the residual species.
            return m.scheme == *scheme && m.model == model && m.row.species == 0;
          });
      // A set, because the run types of one mechanism and model repeat the same gap, which is then
      // reported once.
      if (!residual) no_residual.insert(r.mechanism + " " + std::string(aqm_name(r.aqm)));
    }
    std::vector<std::string> lines;
    if (!sectors.empty()) {
      std::size_t count = 0;
      // Two sectors with 3 and 2 profiles give "5 profiles of 2 sectors have". The count adds up
      // profiles, not sectors.
      for (const auto& [sector, codes] : sectors) count += codes.size();
      lines.push_back(
          std::to_string(count) + (count == 1 ? " profile of " : " profiles of ") +
          std::to_string(sectors.size()) + (sectors.size() == 1 ? " sector" : " sectors") +
          (count == 1 ? " has" : " have") + " no volatility bins in " +
          std::string(files::kVolatility) + (settings_.verbose ? ":" : " (--verbose lists them)"));
      if (settings_.verbose) {
        for (const auto& [sector, codes] : sectors) {
          std::string line = "  \"" + sector.first + "\", \"" + sector.second + "\":";
          for (const std::string& c : codes) line += " " + c;
          lines.push_back(line);
        }
      }
    }
    if (!no_ratio.empty()) {
      std::string line = std::to_string(no_ratio.size()) +
                         (no_ratio.size() == 1 ? " PM-CR1 profile has" : " PM-CR1 profiles have") +
                         " no OM/OC ratio:";
      for (std::size_t i = 0; i < no_ratio.size(); ++i) {
        // Of 25 codes the first 20 are listed, then " ...". With exactly 20 the loop ends before
        // this test can add the dots.
        if (i == kShownInSummary && !settings_.verbose) {
          line += " ...";
          break;
        }
        line += " " + no_ratio[i];
      }
      lines.push_back(line);
    }
    for (const std::string& m : no_residual) {
      lines.push_back(m + ": no residual species in " + std::string(files::kMapping));
    }
    if (!lines.empty()) {
      // The gaps of all three kinds are gathered before this point, so one run of the program
      // shows them together instead of one at a time.
      for (const std::string& line : lines) messages.line(line);
      throw common::Failure{common::ExitStatus::kInputFailure};
    }
  }

  std::vector<std::string> table_lines(const Run& run) const override {
    const RunType type = *run_type_named(run.run_type);
    // An empty file name means that the run type has no toxics table, and the header then says
    // "Not Applicable".
    const std::string_view toxics = toxics_file(type);
    return {header_line("#PROFILES", files::kProfiles),
            header_line("#WEIGHTS", files::kSpecies),
            header_line("#PROFILES_5_4", files::kProfiles54),
            header_line("#MAPPING", files::kMapping),
            header_line("#OXYGEN_RATIOS", files::kOxygenRatios),
            header_line("#POA_MAPPING", files::kPoaMapping),
            header_line("#POA_BINS", files::kVolatility),
            header_line("#CAMX_FCRS", files::kCamxFcrs),
            header_line("#TBL_TOX", toxics.empty() ? "Not Applicable" : toxics)};
  }

  void write(const Run& run, RunFiles& files, const speciate::Messages& messages) override {
    const RunType type = *run_type_named(run.run_type);
    const Model model = model_of(run.aqm);
    // Built once per run and then only read, so the profiles below share one set of tables.
    const RunTables tables =
        run_tables(data_, *scheme_named(run.mechanism), model, type, ncom_rule_);
    const std::string_view pollutant = pollutant_name(type);
    // These headers must come before the profile loop, since GsproFile::header throws once a data
    // line is written. Rows for the other model are skipped.
    for (const ToxicsRow& row : toxics_rows(data_, type)) {
      if (row.model != model) continue;
      files.gspro.header(nhap_line(pollutant, row.model_species));
    }
    // Scratch space reused from profile to profile. It is local to the call, so runs written at
    // the same time on other threads do not share it.
    SpeciesWeights work;
    std::string empty;
    std::size_t empties = 0;
    for (const Profile& p : profiles_) {
      const ModelSpeciesValues values = speciated(p, tables, work, messages);
      for (const ModelSpeciesValue& v : values) {
        // The split factor and the mass fraction are the same number and the divisor is 1, so
        // GsproFile copies the digits of the first field into the third.
        files.gspro.line(p.code, pollutant, v.name, v.fraction, 1.0, v.fraction);
      }
      if (values.empty()) {
        ++empties;
        // Every empty profile is counted but only the first 20 are named unless verbose is set: 23
        // of them give the count 23, 20 codes and " ...".
        if (empties <= kShownInSummary || settings_.verbose) empty += " " + p.code;
      }
    }
    if (empties != 0) {
      messages.line(run.mechanism + " " + run.run_type + " " + std::string(aqm_name(run.aqm)) +
                    ": nothing left once the toxics are removed, not written (" +
                    std::to_string(empties) + (empties == 1 ? " profile" : " profiles") +
                    "):" + empty + (empties > kShownInSummary && !settings_.verbose ? " ..." : ""));
    }
  }

 private:
  // A profile the data make impossible to speciate ends the run as an input
  // that cannot be used (the files being written are then removed).
  static ModelSpeciesValues speciated(const Profile& p, const RunTables& tables,
                                      SpeciesWeights& work, const speciate::Messages& messages) {
    // The message goes out before the throw because the Failure is built from an exit status alone
    // and would not say which profile was at fault.
    try {
      return speciate_profile(p, tables, work);
    } catch (const ProfileError& e) {
      messages.line(e.what());
      throw common::Failure{common::ExitStatus::kInputFailure};
    }
  }

  NcomRule ncom_rule_;
  Settings settings_;
  PmData data_;
  std::vector<Profile> profiles_;
};

}  // namespace

// Without a rule from the caller, the family works with NcomRule::kBySector.
std::unique_ptr<Family> make_pm_family() {
  return make_pm_family(NcomRule::kBySector);
}
std::unique_ptr<Family> make_pm_family(NcomRule rule) {
  return std::make_unique<PmFamily>(rule);
}

}  // namespace smokeset
