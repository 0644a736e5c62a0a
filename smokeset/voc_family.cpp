/*
 * Implements the VOC family behind the Family interface and hands out one instance through a
 * factory. Loading fills the tables, marks the profiles whose weights add up near 100 and builds a
 * list of run rules that point into those tables, so it has to come before everything else.
 * Checking the requested runs comes next and ends the program on any gap, which lets writing look
 * up mechanisms, species and profiles without testing the results. Writing then sends each
 * selected profile through a mapper for the mass fraction lines and through a separate factor
 * calculation for the GSCNV lines.
 */
#include "smokeset/voc_family.h"

#include <algorithm>
#include <map>
#include <set>

#include "common/system/run_end.h"
#include "smokeset/voc_checks.h"
#include "smokeset/voc_method.h"
#include "smokeset/voc_tables.h"

namespace smokeset {
namespace {

using namespace voc;

class VocFamily final : public Family {
 public:
  std::string_view name() const override { return "VOC"; }
  std::string_view default_data_folder() const override { return "speciate"; }
  // Takes any mechanism whose first three characters are not "PM-"; a shorter name, even an empty
  // one, is claimed too.
  bool claims(std::string_view mechanism) const override { return mechanism.substr(0, 3) != "PM-"; }
  bool writes_gscnv() const override { return true; }
  // write() reads the tables only; each run's buffers are its own.
  bool writes_in_parallel() const override { return true; }

  void load(const std::string& data_dir, const Settings& settings,
            const speciate::Messages& messages) override {
    settings_ = settings;
    tables_ = load_voc_tables(data_dir, settings.toxics, messages);
    selected_.clear();
    // One flag per profile, in the order of tables_.profiles; check() and write() rely on the two
    // having the same indices.
    for (const Profile& p : tables_.profiles) selected_.push_back(profile_selected(tables_, p));
    // The rules hold pointers to toxics tables inside tables_, so they are rebuilt after each
    // load. Replacing tables_ without rebuilding them, or moving this object, could leave the
    // pointers stale.
    rules_.clear();
    rules_.push_back(RunRule{"CRITERIA", "TOG", nullptr, true, false, true, "VOC", "TOG"});
    rules_.push_back(RunRule{"INTEGRATE_NONHAPTOG", "NONHAPTOG", &tables_.nbafm, true, true, false,
                             "NONHAPVOC", "NONHAPTOG"});
    rules_.push_back(RunRule{"INTEGRATE_MOVES", "NONHAPTOG", &tables_.moves, true, true, false,
                             "NONHAPVOC", "NONHAPTOG"});
    // Removes the same species as INTEGRATE_NONHAPTOG but does not renormalise: with 40 of 100
    // percent removed, the mass fractions here add up to 0.6, there to 1.
    rules_.push_back(
        RunRule{"NOINTEGRATE", "TOG", &tables_.nbafm, false, false, false, "VOC", "TOG"});
    if (settings.toxics) {
      const std::string& pollutant = settings.toxics->pollutant;
      rules_.push_back(RunRule{"INTEGRATE_" + settings.toxics->label, pollutant, &*tables_.user,
                               true, true, false, user_gscnv_input(pollutant), pollutant});
    }
  }

  std::vector<std::string> mechanisms() const override {
    std::vector<std::string> names;
    for (const Mechanism& m : tables_.mechanisms) names.push_back(m.name);
    return names;
  }

  std::vector<std::string> run_types() const override {
    std::vector<std::string> names;
    for (const RunRule& r : rules_) names.push_back(r.name);
    return names;
  }

  // The mechanism is not looked at. A run type with a toxics table is valid only for a model that
  // has rows in it, so a table with CMAQ rows alone gives no CAMX runs.
  bool valid(std::string_view, std::string_view run_type, Aqm aqm) const override {
    const RunRule* rule = find_rule(run_type);
    return rule != nullptr && (rule->toxics == nullptr || !rule->toxics->rows(aqm).empty());
  }

  void check(std::span<const Run> runs, const speciate::Messages& messages) override {
    std::vector<const Mechanism*> mechanisms;
    std::vector<const ToxicsTable*> toxics;
    bool append = false;
    // Many runs share a mechanism or a toxics table, so each is collected once; otherwise the same
    // gap would be reported again for every run. Every run must name a loaded run type, since the
    // rule is used without a null test.
    for (const Run& r : runs) {
      const Mechanism* m = find_mechanism(r.mechanism);
      if (std::find(mechanisms.begin(), mechanisms.end(), m) == mechanisms.end()) {
        mechanisms.push_back(m);
      }
      const RunRule* rule = find_rule(r.run_type);
      if (rule->toxics != nullptr &&
          std::find(toxics.begin(), toxics.end(), rule->toxics) == toxics.end()) {
        toxics.push_back(rule->toxics);
      }
      append = append || rule->gscnv_append;
    }
    // Gaps stop the program before anything is written. The list of emptied profiles after this is
    // only information and throws nothing.
    const Gaps gaps = find_gaps(tables_, selected_, mechanisms, toxics, append, settings_.verbose);
    if (!gaps.lines.empty()) {
      for (const std::string& line : gaps.lines) messages.line(line);
      throw common::Failure{common::ExitStatus::kInputFailure};
    }
    report_empty_profiles(runs, messages);
  }

  std::vector<std::string> table_lines(const Run& run) const override {
    // The reference points into rules_, and the run type must be a known one, as valid()
    // establishes.
    const RunRule& rule = *find_rule(run.run_type);
    std::vector<std::string> lines;
    lines.push_back(header_line("#PROFILES", kProfilesFile));
    lines.push_back(header_line("#WEIGHTS", kSpeciesFile));
    lines.push_back(header_line("#PROPERTIES", kPropertiesFile));
    lines.push_back(header_line("#MAPPING", kMappingFile));
    lines.push_back(header_line("#MW", kWeightsFile));
    lines.push_back(
        header_line("#TBL_TOX", rule.toxics != nullptr ? rule.toxics->file : "Not Applicable"));
    if (rule.gscnv_append) lines.push_back(header_line("#GSCNV_APPEND", kGscnvAppendFile));
    return lines;
  }

  void write(const Run& run, RunFiles& files, const speciate::Messages&) override {
    const RunRule& rule = *find_rule(run.run_type);
    const Mechanism& m = *find_mechanism(run.mechanism);
    const MechanismRule mrule = mechanism_rule(m);
    // Worked out once per run, because a toxics table can list different species for CMAQ and
    // CAMX.
    const std::vector<std::uint8_t> removed = removed_species(tables_, rule.toxics, run.aqm);
    if (rule.integrate) {
      for (const ToxicRow& row : rule.toxics->rows(run.aqm)) {
        files.gspro.header(nhap_line(rule.pollutant, row.inventory_name));
      }
    }
    if (files.gscnv != nullptr) files.gscnv->header("#BY PROFILE");
    // The mapper keeps references to the tables, the mechanism and the removed flags, so all three
    // must outlive it. It is local to the call because its buffers change with every profile, and
    // runs may be written in parallel.
    ProfileMapper mapper(tables_, m, removed, rule.renormalise);
    for (std::size_t i = 0; i < tables_.profiles.size(); ++i) {
      if (!selected_[i]) continue;
      const Profile& p = tables_.profiles[i];
      // The result is the mapper's own buffer, overwritten by the next map() call, so its lines
      // are written out before moving on.
      const ProfileResult& result = mapper.map(p);
      for (const auto& [ms, mass] : result.lines) {
        files.gspro.line(p.code, rule.pollutant, m.model_species[ms], mass, m.mw[ms], mass);
      }
      // A profile left empty still gets this line, with a share of 0, unless the mechanism has no
      // NMOG line.
      if (mrule.nmog)
        files.gspro.line(p.code, rule.pollutant, "NMOG", result.nmog, 1.0, result.nmog);
      if (files.gscnv != nullptr) {
        files.gscnv->line(rule.gscnv_input, rule.gscnv_output, p.code,
                          gscnv_factor(tables_, p, rule, removed));
      }
    }
    if (files.gscnv != nullptr && rule.gscnv_append) {
      for (const GscnvAppendRow& row : tables_.gscnv_append) {
        // The lookup result is dereferenced untested: check() has already made sure that each
        // extra row names a selected profile.
        const Profile* p = find_profile(row.profile);
        files.gscnv->line(row.input_pollutant, row.output_pollutant, row.profile,
                          gscnv_factor(tables_, *p, rule, removed));
      }
    }
  }

 private:
  // Each profile that the removal of toxics leaves empty, in one line: the
  // runs (run type and model) it is empty in. It is written as EPA writes
  // it, its NMOG line alone, 0. Emptiness depends on the profile and the
  // toxics removed, not on the mechanism.
  void report_empty_profiles(std::span<const Run> runs, const speciate::Messages& messages) const {
    // Emptiness is tested once per pair of run type and model; further mechanisms of the same pair
    // would only repeat the run in the message.
    std::vector<std::pair<std::string, Aqm>> seen;
    std::map<std::string, std::string> empty;  // profile -> runs, in profile order
    for (const Run& r : runs) {
      const RunRule& rule = *find_rule(r.run_type);
      // Without a toxics table nothing is removed, so such a run cannot empty a profile.
      if (rule.toxics == nullptr) continue;
      const std::pair<std::string, Aqm> key{r.run_type, r.aqm};
      if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
      seen.push_back(key);
      const std::vector<std::uint8_t> removed = removed_species(tables_, rule.toxics, r.aqm);
      for (std::size_t i = 0; i < tables_.profiles.size(); ++i) {
        if (!selected_[i] || !left_empty(tables_, tables_.profiles[i], removed)) continue;
        // The first hit creates an empty string, and later ones are joined with a comma, as in
        // "INTEGRATE_MOVES CMAQ, NOINTEGRATE CMAQ".
        std::string& where = empty[tables_.profiles[i].code];
        where += where.empty() ? "" : ", ";
        where += r.run_type + " " + std::string(aqm_name(r.aqm));
      }
    }
    for (const auto& [code, where] : empty) {
      messages.line("profile " + code + " has nothing left once the toxics are removed (" + where +
                    "): written as its NMOG line alone, 0");
    }
  }

  static std::string user_gscnv_input(const std::string& pollutant) {
    // NONHAPTOG -> NONHAPVOC: the inventory pollutant the GSCNV line converts.
    return pollutant.substr(0, pollutant.size() - 3) + "VOC";
  }

  const RunRule* find_rule(std::string_view name) const {
    for (const RunRule& r : rules_) {
      if (r.name == name) return &r;
    }
    return nullptr;
  }
  const Mechanism* find_mechanism(std::string_view name) const {
    for (const Mechanism& m : tables_.mechanisms) {
      if (m.name == name) return &m;
    }
    return nullptr;
  }
  const Profile* find_profile(std::string_view code) const {
    // The binary search works only because load_profiles() leaves the profiles sorted by code with
    // the same string comparison.
    const auto at =
        std::lower_bound(tables_.profiles.begin(), tables_.profiles.end(), code,
                         [](const Profile& p, std::string_view c) { return p.code < c; });
    return at != tables_.profiles.end() && at->code == code ? &*at : nullptr;
  }

  Settings settings_;
  VocTables tables_;
  std::vector<bool> selected_;
  std::vector<RunRule> rules_;
};

}  // namespace

std::unique_ptr<Family> make_voc_family() {
  return std::make_unique<VocFamily>();
}

}  // namespace smokeset
