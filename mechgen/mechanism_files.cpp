/*
 * Turns the tables of one mechanism into compound records and writes them as fixed-column text
 * files. build_mechanism sets one Builder on a Mechanism: its constructor first admits the usable
 * model species with their weights, then add makes one record per species by looking its groups up
 * among them. A species that cannot be expressed goes through unassigned, so it still gets a
 * record, plus an entry in problems. The write functions only read the finished Mechanism, because
 * the assignment header states the widest record before the records themselves.
 */
#include "mechgen/mechanism_files.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <set>
#include <unordered_map>

#include "common/text/record_writer.h"
#include "mechgen/decimal_field.h"

namespace mechgen {
namespace {

constexpr int kModelSpeciesMwWidth = 7;  // F7.2
constexpr int kCompoundMwWidth = 8;      // F8.3
constexpr int kYieldWidth = 7;           // F7.3

// Model species that the assigner always holds and treats specially.
bool special_model_species(std::string_view name) {
  return name == "NVOL" || name == "NROG" || name == "NOASN" || name == "UNKN";
}

// A model species name must fill its 16 columns without blanks (a blank ends
// the name in a GSPRO line, a leading one makes the line a comment).
bool usable_model_species_name(std::string_view name) {
  // The mechanism's files hold names in fixed columns and treat a leading "!" as a comment, so
  // such a name could not be read back as data.
  if (name.empty() || name.size() > 16 || name[0] == '!') return false;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    // Only printable ASCII from 0x21 to 0x7E passes, less the comma; the cast keeps the comparison
    // independent of whether char is signed.
    if (u <= 0x20 || u >= 0x7F || c == ',') return false;
  }
  return true;
}

// The value a written field holds (it was written from a double, so it reads).
double field_value(const std::string& field) {
  // from_chars does not skip leading blanks, so parsing starts at the first other character: "
  // 1.0" starts at offset 4 and gives 1.0.
  const std::size_t first = field.find_first_not_of(' ');
  double value = 0.0;
  std::from_chars(field.data() + first, field.data() + field.size(), value);
  return value;
}

std::string padded(std::string_view text, std::size_t width) {
  std::string s(text);
  // Text longer than the width is not cut and would shift the columns after it, so callers must
  // pass names that fit.
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

std::string species_label(const SpeciesProperties& s) {
  return "species " + std::to_string(s.id) + " (" + s.name + ")";
}

// Fills the Mechanism it refers to, which must outlive it. Each call of add stores exactly one
// compound and raises exactly one of the four counts, so the counts add up to the number of
// compounds.
class Builder {
 public:
  Builder(Mechanism& m, const std::vector<ModelSpeciesWeight>& weights, WeightChoice choice)
      : m_(m), choice_(choice) {
    for (const ModelSpeciesWeight& w : weights) {
      if (special_model_species(w.name)) {
        // Kept apart from listed_ because these names are not written to the model species file;
        // the weight serves only for the effective weight of a compound mapped to one of them.
        special_mw_[w.name] = w.mw;
        continue;
      }
      if (!usable_model_species_name(w.name)) {
        problem("model species " + w.name + " left out: not a name of at most 16 characters " +
                "without blanks or commas");
        continue;
      }
      // A name whose weight does not fit never reaches listed_, so a species mapped to it later
      // becomes unassigned instead of naming a model species that the file lacks.
      const std::optional<std::string> mw = decimal_field(w.mw, kModelSpeciesMwWidth);
      if (!mw) {
        problem("model species " + w.name +
                " left out: its molecular weight does not fit 7 columns");
        continue;
      }
      // Stores the weight as read back from its field, so effective weights come from the rounded
      // number that the file shows. A repeated name fails the emplace and leaves both listed_ and
      // model_species untouched, which keeps the two in step.
      if (!listed_.emplace(w.name, field_value(*mw)).second) {
        problem("model species " + w.name + " listed again: the first weight is kept");
        continue;
      }
      m_.model_species.push_back({w.name, *mw});
    }
  }

  // Tries the cases in order: no mapping, a single special model species, too many groups, then an
  // ordinary mapping. Null groups means no mapping; otherwise the vector must hold at least one
  // group, since the first is read without a test.
  void add(const SpeciesProperties& s, const std::string& name,
           const std::vector<MappingGroup>* groups) {
    CompoundRecord r;
    r.species_id = s.id;
    r.name = name;
    r.voc = !s.non_voc;
    if (!groups) {
      unassigned(s, r, "no mapping");
      return;
    }
    const std::string& first = (*groups)[0].model_species;
    // A special name followed by further groups does not enter here; the loop below meets it and
    // makes the species unassigned.
    if (special_model_species(first) && groups->size() == 1) {
      // Non-volatile or inert mass: the record's first model species decides.
      const std::optional<std::string> yield = decimal_field((*groups)[0].moles, kYieldWidth);
      if (!yield) return unassigned(s, r, "its moles cannot be written in 7 columns");
      r.groups.emplace_back(first, *yield);
      const auto mw = special_mw_.find(first);
      // Without a listed weight the product becomes 0.0, which set_weight takes as missing, so the
      // SPECIATE weight is used if there is one.
      const double effective = mw == special_mw_.end() ? 0.0 : field_value(*yield) * mw->second;
      // On false, set_weight has already stored the record as unassigned and moved it away;
      // counting or finishing it here would enter the species twice.
      if (!set_weight(s, r, effective)) return;
      if (first == "NVOL") ++m_.counts.non_volatile;
      if (first == "NROG") ++m_.counts.inert;
      // A mapping that itself says NOASN or UNKN counts as unassigned but is no problem to report,
      // unlike a species sent through unassigned.
      if (first == "NOASN" || first == "UNKN") ++m_.counts.unassigned;
      finish(std::move(r));
      return;
    }
    if (groups->size() > kMaxGroups) {
      return unassigned(s, r,
                        "mapped to " + std::to_string(groups->size()) +
                            " model species; a record holds at most 9");
    }
    double effective = 0.0;
    // Sums moles times weight from the written fields, not the input doubles: 2 moles of weight 14
    // and 1 mole of weight 16 give 44. One bad group gives up the whole mapping, since a record
    // with the rest would lose part of the compound.
    for (const MappingGroup& g : *groups) {
      if (special_model_species(g.model_species)) {
        return unassigned(s, r, g.model_species + " among other model species");
      }
      const auto ms = listed_.find(g.model_species);
      if (ms == listed_.end()) {
        return unassigned(s, r, "model species " + g.model_species + " is not listed for " + m_.id);
      }
      const std::optional<std::string> yield = decimal_field(g.moles, kYieldWidth);
      if (!yield) return unassigned(s, r, "its moles cannot be written in 7 columns");
      r.groups.emplace_back(g.model_species, *yield);
      effective += field_value(*yield) * ms->second;
    }
    if (!set_weight(s, r, effective)) return;
    ++m_.counts.assigned;
    finish(std::move(r));
  }

  void problem(std::string what) { m_.problems.push_back({std::move(what)}); }

 private:
  // Chooses the compound's molecular weight; when the chosen one is missing
  // or does not fit, takes the other and reports it. With neither, the
  // species becomes unassigned.
  bool set_weight(const SpeciesProperties& s, CompoundRecord& r, double effective) {
    // With kEffective, an effective weight of 44 and a SPECIATE weight of 46, chosen is 44 and
    // other is 46; kSpeciate swaps them. Zero or less counts as missing.
    const double chosen = choice_ == WeightChoice::kEffective ? effective : s.mw;
    const double other = choice_ == WeightChoice::kEffective ? s.mw : effective;
    std::optional<std::string> field;
    if (chosen > 0.0) field = decimal_field(chosen, kCompoundMwWidth);
    if (field) {
      r.mw_field = *field;
      return true;
    }
    // The field is still empty here, whether the chosen weight was missing or too wide, so it
    // stays empty if the other weight is missing too.
    if (other > 0.0) field = decimal_field(other, kCompoundMwWidth);
    if (!field) {
      unassigned(s, r, "no molecular weight that fits 8 columns");
      return false;
    }
    problem(species_label(s) + ": " +
            (choice_ == WeightChoice::kEffective ? "no effective molecular weight"
                                                 : "no SPECIATE molecular weight") +
            "; the other one is used");
    r.mw_field = *field;
    return true;
  }

  void unassigned(const SpeciesProperties& s, CompoundRecord& r, const std::string& why) {
    // Replaces groups already gathered before the failure. The literal yield is 7 characters wide,
    // as kYieldWidth requires.
    r.groups.assign(1, {"NOASN", "    1.0"});
    // The unassigned moles need a weight; the SPECIATE one is all there is.
    const std::optional<std::string> mw =
        s.mw > 0.0 ? decimal_field(s.mw, kCompoundMwWidth) : std::nullopt;
    // Blanks fill the whole width when no weight can be written, so the flag and groups after it
    // keep their columns.
    r.mw_field = mw ? *mw : std::string(kCompoundMwWidth, ' ');
    problem(species_label(s) + " unassigned: " + why);
    ++m_.counts.unassigned;
    finish(std::move(r));
  }

  void finish(CompoundRecord r) {
    // Must see every record, as the assignment file's FORMAT line takes its group count from here.
    m_.columns = std::max(m_.columns, r.groups.size());
    m_.compounds.push_back(std::move(r));
  }

  Mechanism& m_;
  WeightChoice choice_;
  // Holds exactly the names in model_species; a group naming a model species outside it makes the
  // compound unassigned.
  std::unordered_map<std::string, double> listed_;  // name -> MW as written
  std::unordered_map<std::string, double> special_mw_;
};

std::unique_ptr<common::RecordWriter> create(const std::string& dir, const std::string& name) {
  return common::RecordWriter::create(dir.empty() || dir == "." ? name : dir + "/" + name);
}

}  // namespace

Mechanism build_mechanism(const std::string& id, const std::vector<ModelSpeciesWeight>& weights,
                          const std::map<long, std::vector<MappingGroup>>& mapping,
                          const std::vector<SpeciesProperties>& species,
                          const std::vector<std::string>& names, WeightChoice choice) {
  // The id is set before the builder runs because its messages quote it. names runs parallel to
  // species: names[i] belongs to species[i], so it must be at least as long.
  Mechanism m;
  m.id = id;
  Builder builder(m, weights, choice);
  std::set<long> known;
  for (std::size_t i = 0; i < species.size(); ++i) {
    const auto found = mapping.find(species[i].id);
    builder.add(species[i], names[i], found == mapping.end() ? nullptr : &found->second);
    known.insert(species[i].id);
  }
  // Looks the other way round, for mapped IDs that no species claimed. They get no record, only a
  // report, in ascending order of ID as the map yields them.
  for (const auto& [species_id, groups] : mapping) {
    if (!known.count(species_id)) {
      builder.problem("species " + std::to_string(species_id) +
                      " left out: not in the species properties");
    }
  }
  return m;
}

void write_model_species_file(const std::string& dir, const Mechanism& m,
                              const std::string& source) {
  const auto out = create(dir, m.id + "MS.DAT");
  out->write("Model species of mechanism " + m.id + " and their molecular weights.");
  out->write("Written by mechgen from " + source + ".");
  out->write("Columns 1-16 model species, 20-26 molecular weight. NVOL, NROG, NOASN and UNKN");
  out->write("are not listed: the assigner always holds them.");
  out->write(".");
  for (const ModelSpeciesLine& ms : m.model_species) {
    out->write(padded(ms.name, 16) + "   " + ms.mw_field);
  }
  out->close();
}

void write_assignment_file(const std::string& dir, const Mechanism& m, const std::string& source,
                           WeightChoice choice) {
  const auto out = create(dir, m.id + "ASN.DAT");
  out->write("Assignments of SPECIATE species to the model species of mechanism " + m.id + ".");
  out->write("Written by mechgen from " + source + ".");
  out->write(std::string("Compound molecular weight: ") +
             (choice == WeightChoice::kEffective
                  ? "effective weight of the mapping (sum of moles x model species weight)."
                  : "SPECIATE molecular weight."));
  // At least 1 even without compounds, from the default of columns.
  out->write("FORMAT=2 " + std::to_string(m.columns));
  out->write(".");
  for (const CompoundRecord& r : m.compounds) {
    // Name in columns 1-16, weight in 17-24, VOC flag in 31. Groups start at column 34 and take 24
    // columns each (16 name, 7 yield, 1 blank), so the second starts at 58.
    std::string line = padded(r.name, 16) + r.mw_field + "      " + (r.voc ? "1" : "0") + "  ";
    for (const auto& [name, yield] : r.groups) line += padded(name, 16) + yield + " ";
    // Drops the blank that follows the last group; the flag is never blank, so a last character is
    // always found.
    out->write(line.substr(0, line.find_last_not_of(' ') + 1));
  }
  out->close();
}

void write_species_tables(const std::string& dir, const Mechanism& m, const std::string& source) {
  const auto ids = create(dir, "S40SARID.DAT");
  ids->write("SPECIATE species ID to UID, for Tindrel with SARtype S40.");
  ids->write("Written by mechgen from " + source + ".");
  ids->write("Each species is one UID, named like its compound.");
  ids->write(".");
  const auto asn = create(dir, "SPECASN.DAT");
  asn->write("UID to compound with the fraction of the UID's mass, for Tindrel.");
  asn->write("Written by mechgen from " + source + ".");
  asn->write("Each UID is one SPECIATE species: one compound, fraction 1.");
  asn->write(".");
  for (const CompoundRecord& r : m.compounds) {
    // The ID takes columns 1-8 and the UID starts at column 9.
    ids->write(padded(std::to_string(r.species_id), 8) + r.name);
    // UID in columns 1-16, compound in 17-32, fraction in 33-42. The fraction needs its decimal
    // point: the field implies 8 decimals, so a bare 1 would read as 1E-8.
    asn->write(padded(r.name, 16) + padded(r.name, 16) + "       1.0");
  }
  ids->close();
  asn->close();
}

}  // namespace mechgen
