// A family of mechanisms (VOC, PM): what smokeset's driver asks of each. The
// driver reads the command line, routes every mechanism name to the family
// that claims it, has each family load and check its tables, then writes the
// chosen runs one file set at a time through an OutputSet (output_set.h).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "smokeset/gspro_file.h"
#include "speciate/csv_file.h"

namespace smokeset {

enum class Aqm { kCmaq, kCamx };
inline constexpr Aqm kAqms[] = {Aqm::kCmaq, Aqm::kCamx};
// "CMAQ", "CAMX": as in the file names and the header.
std::string_view aqm_name(Aqm aqm);

// One run of the set: its files are gspro.<mechanism>_<run_type>_<family>.<AQM>.txt
// (and gscnv. for a family that writes them).
struct Run {
  std::string mechanism;
  std::string run_type;
  Aqm aqm = Aqm::kCmaq;
};

// A user's own toxics table (--toxics, --toxics-pollutant, --run-label).
struct UserToxics {
  std::string file;
  std::string pollutant;
  std::string label;
};

// What the command line gives every family.
struct Settings {
  std::optional<UserToxics> toxics;
  std::optional<std::string> date;  // YYYY-MM-DD, for the header and the file names
  bool verbose = false;
};

// What a family writes for one run: its GSPRO file and, for families that
// write one, its GSCNV file. The header's common lines (model, mechanism,
// run type, date) are written by the driver before write() is called; the
// family adds its own header lines (tables used, #NHAP definitions) and the
// data lines.
struct RunFiles {
  GsproFile& gspro;
  GscnvFile* gscnv = nullptr;  // null when the family writes no GSCNV file
};

class Family {
 public:
  virtual ~Family() = default;

  // The family's part of the file names: "VOC" or "PM".
  virtual std::string_view name() const = 0;
  // The folder of the installed data that holds the family's tables
  // ("speciate", "speciate_pm"), used when --data is not given.
  virtual std::string_view default_data_folder() const = 0;
  // Whether a mechanism name on the command line is this family's (the PM
  // family claims the names beginning with "PM-").
  virtual bool claims(std::string_view mechanism) const = 0;
  virtual bool writes_gscnv() const = 0;
  // Whether write() may run for several runs at once on threads of their
  // own (it then reads the loaded tables only, and writes only to its files
  // and messages). A family that says no has its runs written one by one.
  virtual bool writes_in_parallel() const { return false; }

  // Reads the tables the runs need from data_dir. Called once, before any of
  // the calls below. A missing or malformed table ends the run: messages
  // (file and line) through `messages`, then common::Failure.
  virtual void load(const std::string& data_dir, const Settings& settings,
                    const speciate::Messages& messages) = 0;
  // After load: the mechanisms of the tables, in the order `all` writes them.
  virtual std::vector<std::string> mechanisms() const = 0;
  // The run types, in the order `all` writes them (a user's toxics run last).
  virtual std::vector<std::string> run_types() const = 0;
  // Whether a mechanism's run type exists for a model (MOVES has CMAQ rows
  // only; of the PM schemes only PM-AE6 has CAMx species).
  virtual bool valid(std::string_view mechanism, std::string_view run_type, Aqm aqm) const = 0;
  // Checks the inputs of the chosen runs before anything is written: every
  // gap is reported (a summary line each, every case with `verbose`), then
  // the run ends with common::Failure.
  virtual void check(std::span<const Run> runs, const speciate::Messages& messages) = 0;
  // The header lines naming the tables one run uses ("#..." each).
  virtual std::vector<std::string> table_lines(const Run& run) const = 0;
  // Writes one run's #NHAP header lines and data lines. Profiles left empty
  // are named on `messages` (one line each).
  virtual void write(const Run& run, RunFiles& files, const speciate::Messages& messages) = 0;
};

}  // namespace smokeset
