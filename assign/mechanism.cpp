#include "assign/mechanism.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "assign/run_names.h"
#include "common/formats/data_file.h"
#include "common/formats/record_layout.h"
#include "common/numbers/list_form.h"
#include "common/numbers/number_read.h"
#include "common/system/platform.h"
#include "common/system/run_end.h"

namespace assign {
namespace {

using common::InValue;
using common::ListLine;
using common::Name16;
using common::ReadOutcome;

constexpr int kMaxYieldColumns = 30;  // MAXMSI

enum class RecordFormat { kNone, kOne, kTwo, kThree };

// Column c (1-based) of a line, blank beyond its end.
char column(std::string_view line, std::size_t c) {
  return c <= line.size() ? line[c - 1] : ' ';
}

bool has_keyword(std::string_view line, std::string_view keyword) {
  return line.substr(0, 8) == keyword;
}

// One load of the mechanism assignment file: the header, the column names of
// record format 3, then the data records.
class AssignmentLoader {
 public:
  // Fills the compound table and assignment list of `tables`, whose model
  // species table is loaded.
  AssignmentLoader(const std::string& path, std::string_view mech_id, MechanismTables& tables,
                   common::Console& console)
      : path_(path),
        mech_id_(mech_id),
        species_(tables.model_species),
        console_(console),
        tables_(tables) {}

  void load();
  // The same from a reader opened on the file (or on its text).
  void load(std::unique_ptr<common::LineReader> file);

 private:
  void read_header();
  void read_format2_columns(std::string_view line);
  void read_numspec(std::string_view line);
  void check_column_names();
  void prepare_record_values();
  void read_record(std::string_view line);
  // Appends an entry for model species `species` with its yield; the product
  // of yield and molecular weight is kept as the mass weight until the slice
  // is normalised.
  void add_entry(int species, float yield, float& sum);

  [[noreturn]] static void end(common::ExitStatus status) { throw common::Failure{status}; }
  [[noreturn]] void bad_header() {
    console_.out(ListLine()
                     .text("Mechanism assign file = ")
                     .text(path_)
                     .text(" has no assignments or bad header data."));
    end(common::ExitStatus::kInputFailure);
  }
  [[noreturn]] void not_consistent() {
    console_.out(ListLine()
                     .text("Model species listed in ")
                     .text(assignment_file_name(mech_id_))
                     .text(" and ")
                     .text(model_species_file_name(mech_id_))
                     .text(" not consistent"));
    end(common::ExitStatus::kInputFailure);
  }
  // The file ends before the column-name record: a data error without a
  // message of the program's own, reported like an unreadable file.
  [[noreturn]] void missing_column_names() {
    console_.err("Quorvel: cannot read " + path_ + ": end of file before the column names");
    end(common::ExitStatus::kFailure);
  }
  [[noreturn]] void bad_record(std::string_view line) {
    console_.out(
        ListLine().text("Error reading data in file = ").text(assignment_file_name(mech_id_)));
    console_.out(ListLine().text(common::trim_trailing(line)));
    end(common::ExitStatus::kInputFailure);
  }

  const std::string& path_;
  std::string_view mech_id_;
  const ModelSpeciesTable& species_;
  common::Console& console_;
  std::unique_ptr<common::LineReader> file_;
  std::string_view line_;  // the line being read, in the reader's buffer until the next read
  // The places one record is read into, kept from record to record, and the
  // layout and values that read them, set once the header has given the
  // record format: reading a record allocates and prepares nothing.
  const common::Layout* layout_ = nullptr;
  std::vector<InValue> values_;
  Name16 name_;                                   // compound name
  float mw_ = 0.0f;                               // molecular weight
  std::int32_t voc_ = 0;                          // VOC digit
  char letter_ = ' ';                             // class letter, format 3
  std::array<Name16, 10> names_;                  // model species fields, formats 1 and 2
  std::array<float, kMaxYieldColumns> yields_{};  // yields, all formats
  int fields_ = 0;                                // model species fields, formats 1 and 2

  RecordFormat format_ = RecordFormat::kNone;
  int columns_ = 1;  // model species fields of record formats 1 and 2
  int numspec_ = 0;  // yield columns of record format 3
  MechanismTables& tables_;
};

void AssignmentLoader::load() {
  file_ = common::LineReader::open(path_);
  if (!file_) {
    console_.out(ListLine().text("Mechanism assign file = ").text(path_).text(" does not exist."));
    throw common::Failure{common::ExitStatus::kInputFailure};
  }
  load(std::move(file_));
}

void AssignmentLoader::load(std::unique_ptr<common::LineReader> file) {
  file_ = std::move(file);
  // An end found while reading points at the line, or at the file's end.
  common::locate_failure(
      [&] {
        read_header();
        if (format_ == RecordFormat::kThree) check_column_names();
        prepare_record_values();
        while (file_->next_view(line_, common::kAssignerLineWidth)) read_record(line_);
      },
      [&] { return file_->location(line_); });
  file_.reset();
}

void AssignmentLoader::read_header() {
  std::string_view& line = line_;
  for (;;) {
    if (!file_->next_view(line, common::kAssignerLineWidth)) bad_header();
    if (common::begins_with_point(line)) break;
    if (has_keyword(line, "FORMAT=1")) {
      format_ = RecordFormat::kOne;
      columns_ = 1;
    } else if (has_keyword(line, "FORMAT=2")) {
      format_ = RecordFormat::kTwo;
      read_format2_columns(line);
    } else if (has_keyword(line, "FORMAT=3")) {
      format_ = RecordFormat::kThree;
    } else if (has_keyword(line, "NUMSPEC=")) {
      read_numspec(line);
    }
  }
  if (format_ == RecordFormat::kNone) {
    console_.out(ListLine().text("No FORMAT= input."));
    bad_header();
  }
  if (format_ == RecordFormat::kThree && numspec_ == 0) {
    console_.out(ListLine().text("NUMSPEC not given for FORMAT=3"));
    bad_header();
  }
}

// "FORMAT=2": the column count is the digit in column 10 (0 or blank: 1);
// with columns 9 and 10 both blank it is 1.
void AssignmentLoader::read_format2_columns(std::string_view line) {
  if (column(line, 9) == ' ' && column(line, 10) == ' ') {
    columns_ = 1;
    return;
  }
  const char digit = column(line, 10);
  const std::optional<std::int32_t> count = common::read_integer(std::string_view(&digit, 1));
  if (!count) bad_header();
  // A one-column field holds a digit or a blank at this point.
  columns_ = *count == 0 ? 1 : *count;
}

// "NUMSPEC=": one or two columns after the keyword, nothing more.
void AssignmentLoader::read_numspec(std::string_view line) {
  static const common::Layout one_column("(8X,I1)");
  static const common::Layout two_columns("(8X,I2)");
  const std::size_t length = common::significant_length(line);
  std::int32_t value = 0;
  if (length == 9) {
    if (one_column.read_buffer(line, {InValue::integer(value)}) != ReadOutcome::kNormal)
      bad_header();
  } else if (length == 10) {
    if (two_columns.read_buffer(line, {InValue::integer(value)}) != ReadOutcome::kNormal)
      bad_header();
    if (value > kMaxYieldColumns) {
      console_.out(ListLine().text("Too many Format=3 model species.  Increase MAXMSI"));
      bad_header();
    }
  } else {
    bad_header();
  }
  if (value < 0) bad_header();
  if (value < 1 || value > species_.size()) {
    console_.out(ListLine().text("NMSI,NMS=").integer(value).integer(species_.size()));
    not_consistent();
  }
  numspec_ = value;
}

// Record format 3: the line after the end of the header names the yield
// columns, which must be the first model species in table order.
void AssignmentLoader::check_column_names() {
  static const common::Layout layout("(36X,30A7)");
  std::array<Name16, kMaxYieldColumns> names;
  std::vector<InValue> values;
  for (int i = 0; i < numspec_; ++i)
    values.push_back(InValue::text(names[static_cast<std::size_t>(i)].data(), 16));
  // A single record: the line is kept for the location of a mismatch.
  if (!file_->next_view(line_, common::kAssignerLineWidth) ||
      layout.read_buffer(line_, values) != ReadOutcome::kNormal)
    missing_column_names();
  for (int i = 0; i < numspec_; ++i) {
    const Name16& name = names[static_cast<std::size_t>(i)];
    if (!(name == species_[i].name)) {
      console_.out(
          ListLine().text("MS,Asn=").text(species_[i].name.view()).text(", ").text(name.view()));
      not_consistent();
    }
  }
}

void AssignmentLoader::prepare_record_values() {
  static const common::Layout format1("(A16,F8.3,6X,I1,2X,A16)");
  static const common::Layout format2("(A16,F8.3,6X,I1,2X,10(A16,F7.3,1X))");
  static const common::Layout format3("(A16,F8.3,5X,A1,3X,I1,1X,30F7.2)");
  // Every field the format has is read (blank beyond the line's end), so the
  // places hold nothing of the record before.
  std::vector<InValue>& values = values_;
  values.clear();
  values.push_back(InValue::text(name_.data(), 16));
  values.push_back(InValue::real(mw_));
  switch (format_) {
    case RecordFormat::kOne:
      layout_ = &format1;
      values.push_back(InValue::integer(voc_));
      values.push_back(InValue::text(names_[0].data(), 16));
      yields_[0] = 1.0f;
      fields_ = 1;
      break;
    case RecordFormat::kTwo:
      layout_ = &format2;
      values.push_back(InValue::integer(voc_));
      for (std::size_t k = 0; k < static_cast<std::size_t>(columns_); ++k) {
        values.push_back(InValue::text(names_[k].data(), 16));
        values.push_back(InValue::real(yields_[k]));
      }
      fields_ = columns_;
      break;
    case RecordFormat::kThree:
    case RecordFormat::kNone:
      layout_ = &format3;
      values.push_back(InValue::text(&letter_, 1));
      values.push_back(InValue::integer(voc_));
      for (std::size_t i = 0; i < static_cast<std::size_t>(numspec_); ++i)
        values.push_back(InValue::real(yields_[i]));
      break;
  }
}

void AssignmentLoader::read_record(std::string_view line) {
  static const Name16 kNoasnCompound("NOASN");
  static const Name16 kUnknownCompound("UNKNOWN");
  static const Name16 kNonvolCompound("NONVOL");
  static const Name16 kInertCompound("INERT");
  static const Name16 kNrog("NROG");
  static const Name16 kNvol("NVOL");
  static const Name16 kNoasn("NOASN");
  static const Name16 kUnkn("UNKN");

  if (layout_->read_buffer(line, values_) != ReadOutcome::kNormal) bad_record(line);
  Compound compound;
  compound.name = name_;
  compound.mw = mw_;
  const std::array<Name16, 10>& names = names_;
  const std::array<float, kMaxYieldColumns>& yields = yields_;
  const char letter = letter_;
  const int fields = fields_;

  CompoundTable& compounds = tables_.compounds;
  if (compounds.full()) {
    console_.out(ListLine().text("Too many compounds.  Increase MAXSPC"));
    end(common::ExitStatus::kFailure);
  }
  compound.non_voc = voc_ == 0;

  const auto set_class = [&](CompoundClass klass) {
    compound.klass = klass;
    compounds.append(compound);
  };
  // Compounds that stand for kinds of mass are known by name, in every format.
  if (compound.name == kNoasnCompound || compound.name == kUnknownCompound)
    return set_class(CompoundClass::kUnknown);
  if (compound.name == kNonvolCompound) return set_class(CompoundClass::kNonVolatile);
  if (compound.name == kInertCompound) return set_class(CompoundClass::kInert);

  AssignmentList& list = tables_.assignments;
  const int first = list.size();
  float sum = 0.0f;
  if (format_ != RecordFormat::kThree) {
    // Formats 1 and 2: the first model species field may name a kind of mass.
    if (names[0] == kNrog) return set_class(CompoundClass::kInert);
    if (names[0] == kNvol) return set_class(CompoundClass::kNonVolatile);
    if (names[0] == kNoasn) return set_class(CompoundClass::kUnassigned);
    if (names[0] == kUnkn) return set_class(CompoundClass::kUnknown);
    for (int k = 0; k < fields; ++k) {
      const Name16& name = names[static_cast<std::size_t>(k)];
      if (name.blank()) continue;
      const int species = species_.find(name);
      if (species < 0) {
        console_.out(ListLine()
                         .text("Unrecognized model species ")
                         .text(name.view())
                         .text("for species ")
                         .text(compound.name.view()));
        end(common::ExitStatus::kInputFailure);
      }
      add_entry(species, yields[static_cast<std::size_t>(k)], sum);
    }
  } else {
    // Format 3: the class letter, then a positive yield of a special model
    // species, decides a kind of mass.
    const SpecialSpecies& special = species_.special;
    const auto positive = [&](int index) {
      return index < numspec_ && yields[static_cast<std::size_t>(index)] > 0.0f;
    };
    if (letter == 'U') return set_class(CompoundClass::kUnassigned);
    if (letter == 'N') return set_class(CompoundClass::kNonVolatile);
    if (positive(special.nvol)) return set_class(CompoundClass::kNonVolatile);
    if (positive(special.unkn)) return set_class(CompoundClass::kUnknown);
    if (positive(special.nrog)) return set_class(CompoundClass::kInert);
    for (int i = 0; i < numspec_; ++i) {
      const float yield = yields[static_cast<std::size_t>(i)];
      if (yield != 0.0f) add_entry(i, yield, sum);
    }
    if (list.size() == first) return set_class(CompoundClass::kUnassigned);
  }
  compound.klass = CompoundClass::kAssigned;
  compound.first = first;
  compound.last = list.size() - 1;
  // A slice whose products sum to exactly 0 keeps its products unnormalised.
  if (sum != 0.0f) {
    list.divide_mass_weights(first, sum);
  }
  compounds.append(compound);
}

void AssignmentLoader::add_entry(int species, float yield, float& sum) {
  const float product = yield * species_[species].mw;
  tables_.assignments.append_or_stop({species, yield, product}, console_);
  sum = sum + product;
}

}  // namespace

CompoundTable::CompoundTable() {
  entries_.reserve(kMaxCompounds);
  first_index_.reserve(kMaxCompounds);
}

int CompoundTable::append(const Compound& compound) {
  const int index = size();
  common::populate_before_adding(entries_, static_cast<std::size_t>(index));
  entries_.push_back(compound);
  first_index_.insert(compound.name, index,
                      [&](int i) -> const Name16& { return (*this)[i].name; });
  return index;
}

void AssignmentList::append_or_stop(const Assignment& entry, common::Console& console) {
  if (full()) {
    console.err("STOP INCREASE MAXASN");
    throw common::Failure{common::ExitStatus::kFailure};
  }
  common::populate_before_adding(entries_);
  entries_.push_back(entry);
}

void AssignmentList::divide_mass_weights(int first, float sum) {
  for (std::size_t j = static_cast<std::size_t>(first); j < entries_.size(); ++j)
    entries_[j].mass_weight = entries_[j].mass_weight / sum;
}

bool CompoundTable::any_unassigned() const {
  for (const Compound& c : entries_)
    if (c.klass == CompoundClass::kUnassigned) return true;
  return false;
}

void CompoundTable::assign_unassigned(int first, int last) {
  for (Compound& c : entries_) {
    if (c.klass != CompoundClass::kUnassigned) continue;
    c.first = first;
    c.last = last;
    c.klass = CompoundClass::kMixtureAssigned;
  }
}

void MechanismTables::assign_unassigned(std::span<const Assignment> entries,
                                        common::Console& console) {
  if (!compounds.any_unassigned()) return;
  const int first = assignments.size();
  for (const Assignment& e : entries) assignments.append_or_stop(e, console);
  compounds.assign_unassigned(first, assignments.size() - 1);
}

MechanismTables load_assignments(const std::string& path, std::string_view mech_id,
                                 ModelSpeciesTable species, common::Console& console) {
  MechanismTables tables{std::move(species), {}, {}};
  AssignmentLoader(path, mech_id, tables, console).load();
  return tables;
}

MechanismTables load_assignments(std::unique_ptr<common::LineReader> file, std::string_view mech_id,
                                 ModelSpeciesTable species, common::Console& console) {
  MechanismTables tables{std::move(species), {}, {}};
  const std::string path = file->path();
  AssignmentLoader(path, mech_id, tables, console).load(std::move(file));
  return tables;
}

MechanismTables load_mechanism_tables(const std::string& model_species_path,
                                      const std::string& assignment_path, std::string_view mech_id,
                                      common::Console& console) {
  return load_assignments(assignment_path, mech_id, load_model_species(model_species_path, console),
                          console);
}

}  // namespace assign
