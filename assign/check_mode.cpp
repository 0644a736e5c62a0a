/*
 * Lists slips in a mechanism's files and in an optional input file. run_check first loads the
 * mechanism as a run does, so the column checks that follow can rely on a sound layout; it then
 * rereads both mechanism files record by record. InputCheck follows the input file and remembers
 * the profile names met between lines. Findings go to one shared SlipList, whose count, together
 * with the Tindrel result, decides the exit status.
 */
#include "assign/check_mode.h"

#include <optional>
#include <unordered_map>
#include <vector>

#include "assign/mechanism.h"
#include "assign/mechanism_files.h"
#include "assign/parameter_line.h"
#include "assign/preprocessor.h"
#include "common/formats/check_slips.h"
#include "common/formats/data_file.h"
#include "common/formats/profile_file.h"
#include "common/numbers/list_form.h"

namespace assign {
namespace {

using common::CheckedField;
using common::kAssignerLineWidth;
using common::SlipList;

// An entry gives name, first column counted from 0, width and implied decimals, with -1 for text.
// The molecular weight is thus F7.2 in the 20th to 26th characters.
constexpr CheckedField kModelSpeciesFields[] = {{"model species name", 0, 16, -1},
                                                {"molecular weight", 19, 7, 2}};

// The fields of a mechanism assignment file's data records, from its header.
class AssignmentFields {
 public:
  // Reads the header section as the loader does (the file has loaded, so
  // it is sound); false when the file cannot be read.
  bool read_header(common::LineReader& file) {
    std::string_view line;
    while (file.next_view(line, kAssignerLineWidth)) {
      const std::string_view key = line.substr(0, 8);
      if (key == "FORMAT=1") format_ = 1, count_ = 1;
      if (key == "FORMAT=2") {
        format_ = 2;
        // The count stands in the tenth character: "FORMAT=2 3" gives 3 groups, and a blank or a 0
        // there gives 1.
        const char digit = line.size() > 9 ? line[9] : ' ';
        count_ = digit >= '1' && digit <= '9' ? digit - '0' : 1;
      }
      if (key == "FORMAT=3") format_ = 3;
      if (key == "NUMSPEC=") {
        // Characters other than digits are passed over, so "NUMSPEC= 12" gives 12.
        numspec_ = 0;
        for (char c : common::trim_trailing(line.substr(8)))
          if (c >= '0' && c <= '9') numspec_ = numspec_ * 10 + (c - '0');
      }
      if (common::begins_with_point(line)) break;
    }
    // The columns depend on format, count and number of species, which are known only once the
    // header has been read. build appends, so read_header is for one call per object.
    build();
    // Format 3: the column-name record comes first.
    return format_ != 3 || file.next_view(line, kAssignerLineWidth);
  }
  std::span<const CheckedField> fields() const { return fields_; }

 private:
  void add(std::string name, std::size_t first, std::size_t width, int decimals) {
    names_.push_back(std::move(name));
    fields_.push_back({{}, first, width, decimals});
  }
  void build() {
    names_.reserve(2 * 30 + 8);
    add("compound name", 0, 16, -1);
    add("compound molecular weight", 16, 8, 3);
    // Yields follow each other without a gap, 7 columns each: the third (i = 2) starts at 35 + 14
    // = 49.
    if (format_ == 3) {
      add("class letter", 29, 1, -1);
      add("VOC digit", 33, 1, -1);
      for (int i = 0; i < numspec_ && i < 30; ++i)
        add("yield of model species " + std::to_string(i + 1), 35 + 7 * static_cast<std::size_t>(i),
            7, 2);
    } else {
      add("VOC digit", 30, 1, -1);
      for (int k = 0; k < count_ && k < 10; ++k) {
        // A group takes 24 columns: 16 for the name, 7 for the yield and one between groups. The
        // second (k = 1) has its name at 57 and, in format 2, its yield at 73.
        const std::size_t s = 33 + 24 * static_cast<std::size_t>(k);
        std::string group;
        if (count_ > 1) group.append(1, ' ').append(std::to_string(k + 1));
        add("model species name" + group, s, 16, -1);
        if (format_ == 2) add("yield" + group, s + 16, 7, 3);
      }
    }
    // The field names are views of the strings in names_, so they are set only when that vector
    // has stopped growing. A copy of the object would still point at the strings of the original.
    for (std::size_t i = 0; i < fields_.size(); ++i) fields_[i].name = names_[i];
  }

  int format_ = 1;
  int count_ = 1;
  // Stays 0 without a NUMSPEC= line, and then format 3 gets no yield fields.
  int numspec_ = 0;
  std::vector<std::string> names_;
  std::vector<CheckedField> fields_;
};

void check_model_species(const std::string& path, SlipList& slips) {
  std::unique_ptr<common::LineReader> file = common::LineReader::open(path);
  if (!file) return;
  // Here only a line with a point and nothing else ends the header, whereas
  // AssignmentFields::read_header stops at a line that merely begins with one.
  if (!common::skip_header_section(*file, kAssignerLineWidth, [](std::string_view line) {
        return common::begins_with_point(line) && common::significant_length(line) == 1;
      }))
    return;
  std::string_view line;
  while (file->next_view(line, kAssignerLineWidth))
    if (!common::is_comment_line(line))
      common::check_fixed_fields(line, kModelSpeciesFields, path, file->line_number(), slips);
}

// Layout and records come through the same reader, so read_header leaves it at the first data
// record and line numbers still count from the top of the file.
void check_assignments(const std::string& path, SlipList& slips) {
  std::unique_ptr<common::LineReader> file = common::LineReader::open(path);
  AssignmentFields layout;
  if (!file || !layout.read_header(*file)) return;
  std::string_view line;
  while (file->next_view(line, kAssignerLineWidth))
    common::check_fixed_fields(line, layout.fields(), path, file->line_number(), slips);
}

// InFile and the files it names, walked as a run walks them.
class InputCheck {
 public:
  InputCheck(SlipList& slips, common::Console& console, const ProgramRunner& runner,
             std::string tindrel)
      : slips_(slips), console_(console), runner_(runner), tindrel_(std::move(tindrel)) {}

  void walk(const std::string& in_file, common::LineReader& in) {
    // An .EMC input has no profile line: its compounds follow the header directly, so no name is
    // noted for it.
    const bool emc = in_file.size() >= 4 && in_file.substr(in_file.size() - 4) == ".EMC";
    if (emc) {
      if (common::skip_header_section(in, kAssignerLineWidth)) compounds(in_file, in);
      return;
    }
    std::string line;
    while (in.next(line, kAssignerLineWidth)) {
      const ParameterLine kind = classify_parameter_line(line, true);
      if (!kind.unnameable.empty()) {
        slips_.add(in_file, in.line_number(),
                   "the file name " + common::quoted(common::shown_text(kind.unnameable)) +
                       " holds a byte no file name can hold: a run ends here");
        // Going on after a slip that would end a run lets one check list later slips too.
        continue;
      }
      if (kind.kind == ParameterLineKind::kInput) {
        preprocessor_check(kind.argument_text);
        continue;
      }
      if (kind.kind != ParameterLineKind::kProfile) continue;
      const common::ProfileName& p = kind.profile;
      // Noted before the composition file is opened, so a name counts as met even when its file
      // cannot be read.
      profile(std::string(p.name.view().substr(0, static_cast<std::size_t>(p.length))), in_file,
              in.line_number());
      if (kind.names_file()) {
        std::unique_ptr<common::LineReader> file = common::LineReader::open(p.file_name);
        if (!file) {
          slips_.add(in_file, in.line_number(),
                     "the composition file " + common::quoted(p.file_name) +
                         " cannot be opened: a run ends here");
          continue;
        }
        if (common::skip_header_section(*file, kAssignerLineWidth)) compounds(p.file_name, *file);
        continue;
      }
      // The compounds stand in the same file: compounds() reads on with this reader and stops past
      // the closing point, where the loop takes up the next line.
      compounds(in_file, in);
    }
  }
  bool preprocessor_failed() const { return preprocessor_failed_; }

 private:
  // A profile begins: one that came before, with other profiles between,
  // would be written twice.
  void profile(const std::string& name, const std::string& file, std::size_t line) {
    // For the order A, A, B, A the second A equals last_ and passes; the last A is found in seen_
    // and listed with the place of the first. try_emplace keeps that first place however often the
    // name returns.
    if (name != last_) {
      const auto [it, first] = seen_.try_emplace(name, file + ":" + std::to_string(line));
      if (!first)
        slips_.add(file, line,
                   "the profile " + common::quoted(name) +
                       " comes back after other profiles (first at " + it->second +
                       "): the GSPRO file would hold it twice, which SMOKE rejects");
    }
    last_ = name;
  }

  void compounds(const std::string& file, common::LineReader& in) {
    std::string_view line;
    while (in.next_view(line, kAssignerLineWidth)) {
      if (common::is_comment_line(line)) continue;
      if (common::begins_with_point(line)) return;
      const std::optional<common::CompoundLine> compound = common::split_compound_line(line);
      if (!compound) {
        slips_.add(file, in.line_number(),
                   "a run skips this line: its first field (the compound name) is empty");
        continue;
      }
      if (compound->mass_error)
        slips_.add(file, in.line_number(),
                   "the mass of " + common::quoted(compound->name.trimmed()) +
                       " cannot be read: a run ends here");
    }
  }

  void preprocessor_check(std::string_view text) {
    std::vector<std::string> words = split_words(text);
    // The option goes before the words of the line, so two words a and b give --check a b.
    words.insert(words.begin(), "--check");
    console_.flush();  // our lines before the pre-processor's
    const ProgramResult result = runner_(tindrel_, words);
    // Once set it stays set, whatever later INPUT= lines give.
    if (!result.succeeded()) preprocessor_failed_ = true;
  }

  SlipList& slips_;
  common::Console& console_;
  const ProgramRunner& runner_;
  std::string tindrel_;
  std::unordered_map<std::string, std::string> seen_;  // where each profile name was first met
  std::string last_;
  bool preprocessor_failed_ = false;
};

// An argument counts as missing when it is absent, empty or starts with a blank; the first two
// tests guard the look at its first character.
bool missing(std::span<const std::string> args, std::size_t i) {
  return i >= args.size() || args[i].empty() || args[i][0] == ' ';
}

}  // namespace

common::ExitStatus run_check(std::span<const std::string> args, common::Console& console,
                             const ProgramRunner& runner) {
  if (missing(args, 2)) {
    console.out(common::ListLine().text("Use: Quorvel --check MechID [InFile]"));
    throw common::Failure{common::ExitStatus::kFailure};
  }
  const std::string mech(common::trim_trailing(args[2]));
  // The files and tables as a run finds and loads them: what stops a run
  // stops the check.
  const MechanismFiles files = locate_mechanism_files(mech, console);
  const std::string& ms = files.model_species;
  const std::string& asn = files.assignments;
  const MechanismTables tables = load_mechanism_tables(ms, asn, mech, console);
  SlipList slips(console);
  check_model_species(ms, slips);
  check_assignments(asn, slips);
  std::string checked = ms + ", " + asn;
  bool preprocessor_failed = false;
  if (!missing(args, 3)) {
    const std::string in_file(common::trim_trailing(args[3]));
    std::unique_ptr<common::LineReader> in = common::LineReader::open(in_file);
    if (!in) {
      console.out(
          common::ListLine().text("File = ").text(in_file).text(" is empty or does not exist"));
      return common::ExitStatus::kInputFailure;
    }
    InputCheck check(slips, console, runner, locate_program("Tindrel", args[0]));
    check.walk(in_file, *in);
    preprocessor_failed = check.preprocessor_failed();
    checked += ", " + in_file;
  }
  slips.finish(checked);
  if (preprocessor_failed)
    console.out(
        "Tindrel --check found slips in the files of an INPUT= line, or could not read "
        "them (above)");
  // Tindrel's slips are not in slips.count(), hence the separate flag.
  return slips.count() == 0 && !preprocessor_failed ? common::ExitStatus::kSuccess
                                                    : common::ExitStatus::kInputFailure;
}

}  // namespace assign
