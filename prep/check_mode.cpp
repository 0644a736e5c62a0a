/*
 * Checks the pre-processor's tables and a database file without converting anything. run_check
 * first loads the tables as a run does, then reads the same files again line by line, because the
 * loaded tables no longer tell where a slip stood. The passes share one SlipList, which prints the
 * findings and whose count decides the exit status. The database pass comes last and looks its
 * records up in the loaded tables.
 */
#include "prep/check_mode.h"

#include <array>
#include <optional>
#include <unordered_map>

#include "common/formats/check_slips.h"
#include "common/formats/data_file.h"
#include "common/formats/data_search.h"
#include "common/formats/preprocessor_files.h"
#include "common/numbers/list_form.h"
#include "prep/database_record.h"
#include "prep/tables.h"
#include "prep/tindrel.h"

namespace prep {
namespace {

using common::kPreprocessorLineWidth;
using common::ListLine;

// Zero-based start and width of each field, then the decimals implied: 8 for the fraction. They
// cover columns 1-16, 17-32 and 33-42.
constexpr std::array<common::CheckedField, 3> kAssignmentFields = {{
    {"UID", 0, 16, -1},
    {"compound name", 16, 16, -1},
    {"fraction", 32, 10, 8},
}};

// The data lines of a table: after its first line and its header section,
// those that do not begin with a blank or "!".
template <typename EachLine>
void each_data_line(const std::string& path, EachLine&& each) {
  std::unique_ptr<common::LineReader> file = common::LineReader::open(path);
  if (!file) return;  // the loader has said so
  std::string_view line;
  // The first line is read before the header section is skipped; a file that ends within either
  // has no data lines to check.
  if (!file->next_view(line, kPreprocessorLineWidth) ||
      !common::skip_header_section(*file, kPreprocessorLineWidth))
    return;
  while (file->next_view(line, kPreprocessorLineWidth))
    if (!common::is_comment_line(line)) each(line, file->line_number());
}

void check_compound_table(const std::string& path, common::SlipList& slips) {
  // Looks at the raw columns of the line, since a value shifted across an edge may still load as
  // something else.
  each_data_line(path, [&](std::string_view line, std::size_t number) {
    common::check_fixed_fields(line, kAssignmentFields, path, number, slips);
  });
}

void check_saroad_table(const std::string& path, common::SlipList& slips) {
  each_data_line(path, [&](std::string_view line, std::size_t number) {
    SarCode code;
    Name16 uid;
    read_saroad_line(line, code, uid);
    // Only the missing UID is a slip here; the code is quoted so that the line can be found.
    if (uid.blank())
      slips.add(
          path, number,
          "the code " + common::quoted(code.trimmed()) + " has no UID: a run drops this line");
  });
}

// Where a profile code was first met.
struct CodeSeen {
  std::size_t line;
};

// Follows a run through the database but goes on where a run would end, so one pass lists all such
// records. The file must have been opened successfully before, as run_check does: the reader is
// used without a test. A null saroad means direct mode.
void check_database(const std::string& path, const CompoundAssignmentTable& compounds,
                    const SaroadTable* saroad, common::SlipList& slips) {
  std::unique_ptr<common::LineReader> file = common::LineReader::open(path);
  // Keeps the line where each profile code first appeared; current holds only the code of the
  // profile in progress.
  std::unordered_map<std::string, CodeSeen> seen;
  std::string current;
  bool started = false;
  std::string_view line;
  while (file->next_view(line, kPreprocessorLineWidth)) {
    const std::size_t number = file->line_number();
    // The lines a run passes over, before the first profile and within.
    const ProfileRecord read = read_profile_record(line, !started);
    if (!read) continue;
    const DatabaseRecord& record = read.record;
    started = true;
    const std::string code(record.code.trimmed());
    if (code != current) {
      const auto [it, first] = seen.try_emplace(code, CodeSeen{number});
      if (!first)
        slips.add(path, number,
                  "the profile " + common::quoted(code) +
                      " comes back after other profiles (first at line " +
                      std::to_string(it->second.line) +
                      "): the output would hold it twice, which SMOKE rejects");
      current = code;
    }
    // A skipped record adds nothing to the output, so its species ID needs no assignment and the
    // lookups below are passed over.
    if (!adds_mass(record)) {
      slips.add(path, number,
                "a run skips this record of " + common::quoted(code) + ": " +
                    (record.species_id.blank() && record.mass.error != 0
                         ? "it holds no species ID and no mass"
                     : record.species_id.blank() ? "it has no species ID"
                                                 : "its mass cannot be read"));
      continue;
    }
    // In direct mode the species ID is itself the UID; otherwise the SAROAD table translates it
    // first.
    const Name16* uid = &record.species_id;
    if (saroad != nullptr) {
      uid = saroad->find_run(record.species_id).uid;
      if (uid == nullptr) {
        slips.add(path, number,
                  "the species ID " + common::quoted(record.species_id.trimmed()) +
                      " has no SAROAD assignment: a run ends here");
        // Without a UID there is nothing to look up among the compounds, so one record does not
        // give two messages.
        continue;
      }
    }
    if (compounds.find(*uid) == nullptr)
      slips.add(path, number,
                "the UID " + common::quoted(uid->trimmed()) +
                    " has no compound assignment: a run ends here");
  }
}

bool missing(std::span<const std::string> args, std::size_t i) {
  // An argument that begins with a blank counts as not given; the index test must come first, as
  // it guards the other two.
  return i >= args.size() || args[i].empty() || args[i][0] == ' ';
}

}  // namespace

// Missing arguments, failing tables and an absent input file end the check by a thrown Failure;
// slips only change the returned status.
common::ExitStatus run_check(std::span<const std::string> args, common::Console& console) {
  if (missing(args, 2)) {
    console.out(ListLine().text("Use: Tindrel --check InputFile SARtype"));
    throw common::Failure{common::ExitStatus::kFailure};
  }
  const std::string input_file(common::trim_trailing(args[2]));
  if (missing(args, 3)) {
    console.out(ListLine().text("Need to specify SAROAD type with ").text(input_file));
    throw common::Failure{common::ExitStatus::kFailure};
  }
  const common::FixedText<4> sar_type(args[3]);
  // The tables as a run finds and loads them: what stops a run stops the
  // check.
  const std::string compound_table =
      common::locate_data_file(kCompoundAssignmentFile, {}, "Tindrel", console);
  CompoundAssignmentTable compounds;
  // Loaded before the SAROAD table, whose loading takes the compounds as an argument.
  compounds.load(compound_table, console);
  // Stays empty in direct mode, which later skips the table's check and passes a null pointer to
  // check_database.
  std::optional<SaroadTable> saroad;
  std::string saroad_table;
  if (!common::direct_mode(sar_type)) {
    saroad.emplace();
    saroad_table =
        common::locate_data_file(SaroadTable::file_name(sar_type.view()), {}, "Tindrel", console);
    saroad->load_file(saroad_table, compounds, console);
  }
  // Opens the file only to learn whether it exists; check_database opens it again and relies on
  // this test.
  if (!common::LineReader::open(input_file)) {
    console.out(ListLine().text("File = ").text(input_file).text(" does not exist"));
    throw common::Failure{common::ExitStatus::kFailure};
  }
  common::SlipList slips(console);
  check_compound_table(compound_table, slips);
  // Gathers the names of the files checked for the closing message; the SAROAD table is named only
  // if it was used.
  std::string checked = compound_table + ", ";
  if (saroad) {
    check_saroad_table(saroad_table, slips);
    checked += saroad_table + ", ";
  }
  check_database(input_file, compounds, saroad ? &*saroad : nullptr, slips);
  slips.finish(checked + input_file);
  return slips.count() == 0 ? common::ExitStatus::kSuccess : common::ExitStatus::kInputFailure;
}

}  // namespace prep
