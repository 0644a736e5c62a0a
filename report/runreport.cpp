/*
 * Turns a run's summary and GSPRO file into one HTML page, and on request a tidy table, in a
 * single pass over the summary rows. The arguments become an Options record; make_report loads the
 * optional tables, then pulls rows from the reader, adds title and compound text to each and hands
 * it to the digest. Finished table rows wait in a scratch file, because the page is written only
 * after the last row has been read. Errors travel as exceptions: run_runreport turns BadArguments
 * and BadInput into exit statuses and leaves other failures to common::run_to_exit_status.
 */
#include "report/runreport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string_view>

#include "assign/mechanism.h"
#include "assign/model_species.h"
#include "common/system/platform.h"
#include "common/system/program_info.h"
#include "common/system/run_end.h"
#include "report/html_page.h"
#include "report/profile_compounds.h"
#include "report/profile_names.h"
#include "report/run_digest.h"
#include "report/run_reader.h"
#include "report/tidy_table.h"

namespace report {
namespace {

constexpr std::string_view kProgram = "runreport";

// A command line that cannot be run: the message, then the status 2.
struct BadArguments {
  // Empty when too few arguments were given; run_runreport then prints the whole usage text
  // instead of one error line.
  std::string message;
};

// An empty string means "not given" throughout make_report, so an MSfile argument of "" counts as
// absent too.
struct Options {
  std::string summary, gspro, page, species;  // the positional arguments
  std::string profiles;                       // --profiles TABLE
  std::string mechanism;                      // --mechanism MechID
  std::string compounds;                      // --compounds InFile
  std::string table;                          // --table FILE
  bool timestamp = false;                     // --timestamp
};

// Options and positional arguments may be mixed in any order, and a repeated option keeps its last
// value. Checks that involve two arguments wait until the loop has seen them all.
Options take_options(std::span<const std::string> args) {
  Options o;
  std::vector<std::string> positional;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--timestamp") {
      o.timestamp = true;
      continue;
    }
    // Picking the destination first lets the four options with a value share one check and one
    // assignment; null means that the argument is none of them.
    std::string* value = a == "--profiles"    ? &o.profiles
                         : a == "--mechanism" ? &o.mechanism
                         : a == "--compounds" ? &o.compounds
                         : a == "--table"     ? &o.table
                                              : nullptr;
    if (value != nullptr) {
      // An empty value is refused like a missing one, since it could not be told from an option
      // that was not given.
      if (i + 1 >= args.size() || args[i + 1].empty())
        throw BadArguments{"option " + a + " needs a value"};
      *value = args[++i];
      continue;
    }
    // Only two leading dashes mark an option: "-" and "-x" are kept as positional arguments, while
    // a bare "--" is refused as unknown.
    if (a.size() > 1 && a[0] == '-' && a[1] == '-') throw BadArguments{"unknown option " + a};
    positional.push_back(a);
  }
  if (positional.size() < 3) throw BadArguments{};
  o.summary = positional[0];
  o.gspro = positional[1];
  o.page = positional[2];
  if (positional.size() > 3) o.species = positional[3];
  // make_report dereferences the mechanism tables when --compounds is set, and this check is what
  // guarantees that they were loaded.
  if (!o.compounds.empty() && o.mechanism.empty())
    throw BadArguments{"--compounds needs --mechanism: the compound table classes the compounds"};
  if (!o.species.empty() && !o.mechanism.empty())
    throw BadArguments{"MSfile and --mechanism both name a model species file"};
  return o;
}

// Keeps the messages the mechanism loaders write on standard output, one
// list-form record each, joined by "; " without their leading blanks.
class LoaderMessages : public common::Console {
 public:
  // Both streams go into one text, so the messages keep the order in which the loader wrote them.
  void out(std::string_view record) override { keep(record); }
  void err(std::string_view record) override { keep(record); }
  const std::string& text() const { return text_; }

 private:
  void keep(std::string_view record) {
    while (!record.empty() && record.front() == ' ') record.remove_prefix(1);
    // The separator depends on earlier text, so "  first" followed by " second" gives "first;
    // second".
    if (!text_.empty()) text_ += "; ";
    text_ += record;
  }
  std::string text_;
};

// MSfile and --mechanism both end up here, so the page gets its weights in one form whichever was
// used.
MolecularWeights weights_of(const assign::ModelSpeciesTable& table) {
  MolecularWeights weights;
  for (const assign::ModelSpecies& s : table.entries())
    weights.emplace(std::string(s.name.trimmed()), static_cast<double>(s.mw));
  return weights;
}

// Only failures of the content become BadInput, with the loader's messages as the explanation;
// they end in the input failure status.
MolecularWeights read_weights(const std::string& path) {
  LoaderMessages messages;
  try {
    return weights_of(assign::load_model_species(path, messages));
  } catch (const common::Failure& failure) {
    // An I/O failure goes on unchanged, so it is not reported as a file of the wrong kind.
    if (failure.is_io()) throw;
    throw BadInput{path, 0, "not a model species file: " + messages.text()};
  }
}

// The identifier is a plain prefix of both file names: "X" reads "XMS.DAT" and "XASN.DAT", and
// "dir/X" looks for them in dir.
std::optional<assign::MechanismTables> read_mechanism(const std::string& mech_id) {
  LoaderMessages messages;
  try {
    return assign::load_mechanism_tables(mech_id + "MS.DAT", mech_id + "ASN.DAT", mech_id,
                                         messages);
  } catch (const common::Failure& failure) {
    if (failure.is_io()) throw;
    throw BadInput{mech_id + "MS.DAT, " + mech_id + "ASN.DAT", 0,
                   "not the files of a mechanism: " + messages.text()};
  }
}

// Owns a temporary file that the C library removes on closing. Copying is deleted because two
// owners would close the same stream twice. The constructor throws when there is no file, so the
// destructor only ever sees an open one.
struct ScratchFile {
  ScratchFile() : file(std::tmpfile()) {
    if (file == nullptr)
      throw common::Failure::io("cannot create", "a scratch file", "no temporary file");
  }
  ~ScratchFile() { std::fclose(file); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  std::FILE* file;
};

// A short count becomes an I/O failure, which stops make_report before it opens the page.
void write_scratch(std::FILE* file, std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), file) != text.size())
    throw common::Failure::io("cannot write", "a scratch file", "write failed");
}

std::string utc_now() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
#ifdef _WIN32
  // The Windows function takes the result first and the time second, the reverse of gmtime_r.
  gmtime_s(&tm, &now);
#else
  gmtime_r(&now, &tm);
#endif
  // With a four-digit year the text takes 20 characters and its terminator, which fits in the 32
  // bytes.
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buffer;
}

// Reads all inputs to the end before it opens the page, so input that turns out bad leaves an
// existing page untouched. Returns success or throws.
common::ExitStatus make_report(const Options& o) {
  PageSources sources;
  sources.summary_path = o.summary;
  sources.gspro_path = o.gspro;
  // Files are listed in the order of the calls. The calls come after the row loop, since the
  // walk's list of files is asked for once the walk has gone through the profiles.
  const auto provenance = [&](const char* role, const std::string& path) {
    sources.files.push_back({role, path, digest_file(path)});
  };
  MolecularWeights weights;
  std::optional<assign::MechanismTables> mechanism;
  if (!o.species.empty()) {
    sources.species_path = o.species;
    weights = read_weights(o.species);
  }
  if (!o.mechanism.empty()) {
    mechanism = read_mechanism(o.mechanism);
    sources.species_path = o.mechanism + "MS.DAT";
    weights = weights_of(mechanism->model_species);
  }
  // Stays empty without --profiles; the lookup in the row loop then finds nothing and the title
  // remains empty.
  ProfileNames names;
  if (!o.profiles.empty()) {
    FileLines table(o.profiles);
    names = read_profile_names(table);
  }

  FileLines summary_lines(o.summary);
  FileLines gspro_lines(o.gspro);
  // The line sources are declared before the reader that is built on them, so they are destroyed
  // after it.
  RunReader reader(summary_lines, gspro_lines);
  sources.mech = reader.header().mech;
  sources.input = reader.header().input;
  sources.output = reader.header().output;

  std::unique_ptr<CompositionWalk> walk;
  BehindTotals behind;
  // A null walk means "no compound data" in every later test, so it is created only when the
  // option is given.
  if (!o.compounds.empty())
    walk = std::make_unique<CompositionWalk>(o.compounds, mechanism->compounds);
  std::unique_ptr<TidyTable> tidy;
  if (!o.table.empty()) tidy = std::make_unique<TidyTable>();

  RunDigest digest;
  digest.set_named(!o.profiles.empty());
  digest.set_behind_known(walk != nullptr);
  ScratchFile rows;
  ProfileCompounds compounds;
  // Called from within reader.next. Notes follow the rows in the summary, so the tidy table learns
  // their texts after the rows that refer to them.
  const auto on_note = [&](char letter, std::string_view line) {
    if (tidy) tidy->set_note(letter, line);
  };
  while (std::optional<SummaryRow> row = reader.next(digest, on_note)) {
    std::string title;
    if (const auto it = names.find(row->name); it != names.end()) title = it->second;
    std::string behind_row;
    if (walk) {
      // The walk moves in step with the summary, one profile for each row, error rows included. If
      // it runs out early, the input and the summary do not describe the same run.
      if (!walk->next(compounds))
        throw BadInput{walk->path(), 0,
                       "ends before the profile of " + o.summary + ":" +
                           std::to_string(reader.row_line()) + " (" + row->name + ")"};
      // A differing name shows that the two have lost step, and the compounds would be credited to
      // the wrong profile. A profile without a name cannot be compared and passes.
      if (!compounds.name.empty() && compounds.name != row->name)
        throw BadInput{walk->path(), walk->line(),
                       "its profile " + compounds.name + " stands where " + o.summary + ":" +
                           std::to_string(reader.row_line()) + " has " + row->name};
      behind_row = behind_text(compounds);
      // Error rows still show their compound text but do not count towards the totals.
      if (row->kind == RowKind::kProfile) add_to_totals(compounds, behind);
    }
    // The row is moved into the digest here, so its name and kind must be used above this line;
    // afterwards the view stands for it.
    const ProfileView& view =
        digest.end_profile(std::move(*row), reader.row_line(), title, behind_row);
    // The separator goes before each row: order 1 gets a line break, order 2 a comma and a line
    // break, so no comma is left after the last row.
    write_scratch(rows.file, (view.order > 1 ? ",\n" : "\n") + table_row(view));
    if (tidy) tidy->add(view, view.title, view.behind);
  }
  // Only the address is stored, so the totals must live until write_page has finished.
  if (walk) sources.behind = &behind;

  provenance("CSV summary", o.summary);
  provenance("GSPRO file", o.gspro);
  if (!o.mechanism.empty()) {
    provenance("model species file", o.mechanism + "MS.DAT");
    provenance("mechanism assignment file", o.mechanism + "ASN.DAT");
  } else if (!o.species.empty()) {
    provenance("model species file", o.species);
  }
  if (!o.profiles.empty()) provenance("profiles table", o.profiles);
  if (!o.compounds.empty()) {
    provenance("run's input", o.compounds);
    for (const std::string& file : walk->files()) provenance("read for the run's input", file);
    // With 12 openings and 10 listed files the page gets an extra line that gives 12, so the list
    // is not taken for complete.
    if (walk->files_opened() > static_cast<long>(walk->files().size()))
      sources.more_files = "and further files named by the run's input (" +
                           std::to_string(walk->files_opened()) + " openings in all)";
  }
  // The clock is read only on request; otherwise the page carries no time of writing.
  if (o.timestamp) sources.written_at = utc_now();

  // Binary mode keeps the line ends as they are written; text mode on Windows would turn LF into
  // CR LF.
  std::FILE* out = common::open_file(o.page, "wb");
  if (out == nullptr) throw common::Failure::io("cannot create", o.page, std::strerror(errno));
  try {
    write_page(out, o.page, sources, digest, weights, rows.file);
  } catch (...) {
    // The page is closed here and the exception passed on; the fclose below is reached only when
    // write_page succeeded, so the stream is closed once.
    std::fclose(out);
    throw;
  }
  // Buffered output may reach the disk only at closing, so a full disk can show up here for the
  // first time.
  if (std::fclose(out) != 0) throw common::Failure::io("cannot write", o.page, "close failed");
  // Comes last, so a failure in the table leaves a finished page behind.
  if (tidy) tidy->write(o.table);
  return common::ExitStatus::kSuccess;
}

}  // namespace

// Serves both as the answer to --help and as the reply to missing arguments. The options listed
// here and those known to take_options have to be changed together.
void write_usage(common::Console& console) {
  for (const char* record : {
           "Use: runreport [options] CSVfile GSPfile HTMLfile [MSfile], where",
           "",
           "CSVfile  ... CSV summary of a Quorvel run (OutFile.CSV)",
           "GSPfile  ... GSPRO file of the same run (OutFile.GSP)",
           "HTMLfile ... report page to write: one self-contained HTML file",
           "MSfile   ... optional: the mechanism's model species file (MechID + MS.DAT),",
           "             for molecular weights and a check of the model species names",
           "",
           "Options:",
           "--mechanism MechID  the mechanism's files (MechID + MS.DAT and ASN.DAT), in",
           "                    place of MSfile: molecular weights, compound classes and",
           "                    their checksums on the page",
           "--compounds InFile  the run's input (with --mechanism): the compounds behind",
           "                    each profile's unassigned, non-volatile and unknown shares",
           "--profiles TABLE    profile names from a table with PROFILE_CODE and",
           "                    PROFILE_NAME columns (SPECIATE's profiles table)",
           "--table FILE        also write a tidy table: one header row, one row per",
           "                    profile, LF line ends (pandas.read_csv reads it as it is)",
           "--timestamp         the time of writing on the page (none otherwise)",
           "--help, --version   this text, or the program's version",
           "",
           "Exit status: 0 page written; 1 an input cannot be opened or read (the",
           "message names the file and line); 2 missing or wrong arguments, or an",
           "output failure.",
       })
    console.out(record);
}

int run_runreport(std::span<const std::string> args, common::Console& console) {
  // The page and the table are closed where they are written.
  return common::run_to_exit_status(
      kProgram, console,
      [&]() -> common::ExitStatus {
        // Must come before take_options, which would refuse "--help" as an unknown option.
        if (common::answer_info_request(args, kProgram, console, write_usage))
          return common::ExitStatus::kSuccess;
        Options options;
        try {
          options = take_options(args);
        } catch (const BadArguments& bad) {
          if (bad.message.empty())
            write_usage(console);
          else
            console.err(std::string(kProgram) + ": " + bad.message);
          return common::ExitStatus::kFailure;
        }
        // Only BadInput is caught here, for status 1; a common::Failure leaves the lambda and is
        // handled by run_to_exit_status.
        try {
          return make_report(options);
        } catch (const BadInput& bad) {
          console.err(std::string(kProgram) + ": " + bad.message());
          return common::ExitStatus::kInputFailure;
        }
      },
      [] {});
}

}  // namespace report
