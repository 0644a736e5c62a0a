/*
 * Takes one command line through to a complete set of speciation files. run_smokeset hands run to
 * a wrapper that yields the exit status, so the code below reports a problem and throws. run
 * parses the options, gives each named mechanism to a family, loads the families, expands the
 * choices into Runs and lets the families check them. Only then does it create the OutputSet,
 * which write_jobs fills, on several threads where allowed. commit is the last step, so a failure
 * anywhere before it leaves it uncalled.
 */
#include "smokeset/smokeset.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <string_view>
#include <thread>

#include "common/formats/data_search.h"
#include "common/system/platform.h"
#include "common/system/program_info.h"
#include "common/system/run_end.h"
#include "smokeset/options.h"
#include "smokeset/output_set.h"
#include "smokeset/pm_family.h"
#include "smokeset/voc_family.h"

#ifndef SMOKESET_SOURCE_DATA_DIR
// With no source folder given by the build, the empty string makes data_folder skip that fallback.
#define SMOKESET_SOURCE_DATA_DIR ""
#endif

namespace smokeset {
namespace {

constexpr std::string_view kProgram = "smokeset";

// For faults of the command line. It throws kFailure, where input_error throws kInputFailure, so
// the choice between the two sets the exit status.
[[noreturn]] void usage_error(common::Console& console, const std::string& what) {
  console.err(std::string(kProgram) + ": " + what);
  console.err("Try smokeset --help");
  throw common::Failure{common::ExitStatus::kFailure};
}

[[noreturn]] void input_error(const speciate::Messages& messages, const std::string& what) {
  messages.line(what);
  throw common::Failure{common::ExitStatus::kInputFailure};
}

// Where a family's tables are: --data, else the installed data beside the
// program (<prefix>/bin/smokeset -> <prefix>/share/speciation-tools/<folder>),
// else the source tree's data/<folder> (a program run from its build tree).
std::string data_folder(const Options& o, const Family& family,
                        const speciate::Messages& messages) {
  // A folder named by the user has no fallback: if it is not there, the run ends instead of
  // quietly using other tables. The same folder serves every family loaded.
  if (o.data_dir) {
    if (!common::is_directory(*o.data_dir))
      input_error(messages, "--data " + *o.data_dir + " is not a folder");
    return *o.data_dir;
  }
  const std::string folder(family.default_data_folder());
  const std::string installed = common::installed_data_folder(folder);
  if (!installed.empty() && common::is_directory(installed)) return installed;
  const std::string source = std::string(SMOKESET_SOURCE_DATA_DIR) + "/" + folder;
  // The test for an empty source folder is needed because source would then be "/" plus the folder
  // name, a path at the root of the file system that might exist.
  if (std::string_view(SMOKESET_SOURCE_DATA_DIR).empty() || !common::is_directory(source)) {
    return installed;  // the messages then name the installed place
  }
  return source;
}

std::string join(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

// The runs a family writes: its mechanisms asked for (all of them when none
// was named), every run type asked for and every model asked for. A
// combination named in full that does not exist is a command-line error;
// one that `all` would give is passed over.
std::vector<Run> family_runs(const Family& family, const std::vector<std::string>& mechanisms,
                             const Options& o, const speciate::Messages& messages,
                             common::Console& console) {
  const std::vector<std::string> known = family.mechanisms();
  // Claiming a mechanism does not prove that the tables hold it, so each name is compared with
  // what the loaded family lists.
  for (const std::string& m : mechanisms) {
    if (std::find(known.begin(), known.end(), m) == known.end()) {
      input_error(messages, "mechanism " + m + " is not in the " + std::string(family.name()) +
                                " tables; they hold: " + join(known));
    }
  }
  const std::vector<std::string> types = family.run_types();
  // With no run type named the family uses all of its own; otherwise the list starts empty and is
  // filled below.
  std::vector<std::string> chosen_types = o.run_types.empty() ? types : std::vector<std::string>{};
  for (const std::string& t : o.run_types) {
    // A type of another family is no error here, since run has already made sure that some chosen
    // family has it. If none of the named types is this family's, it gets no runs.
    if (std::find(types.begin(), types.end(), t) == types.end()) continue;
    chosen_types.push_back(t);
  }
  std::vector<Run> runs;
  for (const std::string& m : mechanisms.empty() ? known : mechanisms) {
    // A mechanism named for a model named that has no run of it at all.
    for (const Aqm aqm : o.aqms) {
      // Looks at all the family's run types, not only the chosen ones, to tell a mechanism that
      // the model lacks altogether from a single combination that does not exist. PM-CR1 with CAMX
      // is the first kind.
      const bool any = std::any_of(types.begin(), types.end(),
                                   [&](const std::string& t) { return family.valid(m, t, aqm); });
      if (!mechanisms.empty() && !any) {
        usage_error(console,
                    "mechanism " + m + " does not exist for " + std::string(aqm_name(aqm)));
      }
    }
    for (const std::string& t : chosen_types) {
      // Goes through kAqms and not o.aqms, so the order of the runs does not depend on the command
      // line and a model named twice gives no second run.
      for (const Aqm aqm : kAqms) {
        const bool asked =
            o.aqms.empty() || std::find(o.aqms.begin(), o.aqms.end(), aqm) != o.aqms.end();
        if (!asked) continue;
        if (!family.valid(m, t, aqm)) {
          // An error only if both the run type and the model were named. INTEGRATE_MOVES with CAMX
          // named stops the program; INTEGRATE_MOVES alone writes the CMAQ run and passes over
          // CAMX.
          if (!o.run_types.empty() && !o.aqms.empty()) {
            usage_error(console,
                        "run type " + t + " does not exist for " + std::string(aqm_name(aqm)));
          }
          continue;
        }
        runs.push_back(Run{m, t, aqm});
      }
    }
  }
  return runs;
}

// A template through auto&, so that GsproFile and GscnvFile share it; both need a header method
// that takes a line.
void write_common_header(auto& file, const Run& run, const Settings& settings) {
  const auto field = header_line;
  file.header(field("#AQM", aqm_name(run.aqm)));
  file.header(field("#MECHANISM", run.mechanism));
  file.header(field("#RUN_TYPE", run.run_type));
  // Without a date the line is left out, not filled from the clock.
  if (settings.date) file.header(field("#RUN_DATE", *settings.date));
}

// One run's files, written by its family.
struct Job {
  // Not owned: the families vector in run holds the object and outlives the jobs.
  Family* family;
  Run run;
};

// A console that keeps a job's messages for the main thread to write in the
// order of the jobs.
class HeldConsole : public common::Console {
 public:
  // The record is copied into a string, because the caller's view may be gone by the time of the
  // replay.
  void out(std::string_view record) override { held_.emplace_back(false, record); }
  void err(std::string_view record) override { held_.emplace_back(true, record); }
  // Both streams share one list, so output and error records come out in the order they were
  // written.
  void replay(common::Console& to) const {
    for (const auto& [error, record] : held_) error ? to.err(record) : to.out(record);
  }

 private:
  // The flag is true for err. There is no lock: only the thread that runs the job writes here, and
  // the main thread reads after the join.
  std::vector<std::pair<bool, std::string>> held_;
};

// Writes the headers first, the common lines and then the table lines, and after them the family's
// rows. It runs on several threads at once, sharing outputs and possibly the family.
void write_job(const Job& job, OutputSet& outputs, const Settings& settings,
               const speciate::Messages& messages) {
  Family& family = *job.family;
  const Run& r = job.run;
  std::unique_ptr<TextFile> gspro_text =
      outputs.create(output_name("gspro", r, family.name(), settings.date));
  GsproFile gspro(*gspro_text);
  // Declared before gscnv, so that it is destroyed after the GscnvFile built on it.
  std::unique_ptr<TextFile> gscnv_text;
  std::optional<GscnvFile> gscnv;
  if (family.writes_gscnv()) {
    gscnv_text = outputs.create(output_name("gscnv", r, family.name(), settings.date));
    gscnv.emplace(*gscnv_text);
  }
  write_common_header(gspro, r, settings);
  if (gscnv) write_common_header(*gscnv, r, settings);
  for (const std::string& line : family.table_lines(r)) {
    gspro.header(line);
    if (gscnv) gscnv->header(line);
  }
  // A null second member tells the family that this run has no GSCNV.
  RunFiles files{gspro, gscnv ? &*gscnv : nullptr};
  family.write(r, files, messages);
  // Reached only if the family wrote everything; an exception from write skips both closes.
  gspro_text->close();
  if (gscnv_text) gscnv_text->close();
}

// Writes every job's files: on the main thread, or, where the families allow
// it and the process has cores to spare, on up to four threads that take the
// jobs in order. A failure stops the others at their next job and is thrown
// here once all have ended; messages come out in the order of the jobs.
void write_jobs(const std::vector<Job>& jobs, OutputSet& outputs, const Settings& settings,
                const speciate::Messages& messages, bool parallel) {
  // The smallest of 4, the jobs and the cores: 10 jobs on 2 cores get 2 threads, 3 jobs on 16
  // cores get 3. The max with 1 comes before the cast, as a negative count would turn into a huge
  // size_t.
  const std::size_t threads =
      parallel
          ? std::min<std::size_t>(
                {4, jobs.size(), static_cast<std::size_t>(std::max(1, common::available_cores()))})
          : 1;
  // On the main thread the messages go straight to the console, and the first exception ends the
  // loop by itself.
  if (threads <= 1) {
    for (const Job& job : jobs) write_job(job, outputs, settings, messages);
    return;
  }
  // One console per job, made before any thread starts, so the vector never grows while the
  // threads use it.
  std::vector<HeldConsole> held(jobs.size());
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex first_failure_lock;
  std::exception_ptr first_failure;
  // Starts one past the last job, so any failure is lower, and with no failure the replay below
  // covers every job.
  std::size_t first_failure_job = jobs.size();
  const auto work = [&] {
    for (;;) {
      // fetch_add gives each index to one thread only. The flag is read after that, so a job
      // already under way is finished, but no thread starts another once it sees a failure.
      const std::size_t k = next.fetch_add(1);
      if (k >= jobs.size() || failed.load()) return;
      // An exception that left the thread function would end the whole process, so it is kept here
      // for the main thread.
      try {
        const speciate::Messages job_messages{held[k], messages.to_error, messages.program};
        write_job(jobs[k], outputs, settings, job_messages);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(first_failure_lock);
        // The failure of the earliest job wins, not the first in time: if job 5 fails and then job
        // 3, that of job 3 is thrown and the replay stops after it.
        if (k < first_failure_job) {
          first_failure_job = k;
          first_failure = std::current_exception();
        }
        failed.store(true);
      }
    }
  };
  std::vector<std::thread> workers;
  for (std::size_t t = 0; t < threads; ++t)
    workers.push_back(common::start_signal_free_thread(work));
  // Joining must come before held and first_failure are read; after it no thread can write them,
  // so no lock is needed.
  for (std::thread& w : workers) w.join();
  // The messages of the runs before the failed one, and its own (which say
  // why it failed); those of the runs after it are dropped with their files.
  for (std::size_t k = 0; k < jobs.size() && k <= first_failure_job; ++k) {
    held[k].replay(messages.console);
  }
  // Thrown after the replay, so the messages that explain the failure are already out. It also
  // keeps run from reaching commit.
  if (first_failure) std::rethrow_exception(first_failure);
}

common::ExitStatus run(std::span<const std::string> args, common::Console& console,
                       std::vector<std::unique_ptr<Family>> families) {
  // Answered before the options are parsed, so a request for help needs no valid command line and
  // no tables.
  if (common::answer_info_request(args, kProgram, console, write_usage)) {
    return common::ExitStatus::kSuccess;
  }
  const ParsedOptions parsed = parse_options(args);
  if (!parsed.options) usage_error(console, parsed.error);
  const Options& o = *parsed.options;
  const speciate::Messages messages{console, true, kProgram};

  // Checked before the tables are loaded, so that a wrong folder shows at once. It counts as a
  // failure of the command line, not of the input.
  if (!common::is_directory(o.out_dir)) {
    console.err(std::string(kProgram) + ": --out " + o.out_dir + " is not a folder");
    throw common::Failure{common::ExitStatus::kFailure};
  }

  // Every family takes the mechanisms it claims; with none named, all.
  std::vector<std::vector<std::string>> claimed(families.size());
  for (const std::string& m : o.mechanisms) {
    for (std::size_t f = 0; f < families.size(); ++f) {
      // The first family to claim a name gets it alone, so the order of the families matters if
      // two would claim the same one.
      if (families[f]->claims(m)) {
        claimed[f].push_back(m);
        break;
      }
    }
  }
  // A run type no family has is a command-line error, found before loading.
  std::vector<std::size_t> chosen;
  for (std::size_t f = 0; f < families.size(); ++f) {
    // A family with none of the named mechanisms is not loaded, so its tables need not be there.
    if (o.mechanisms.empty() || !claimed[f].empty()) chosen.push_back(f);
  }

  std::vector<std::pair<std::size_t, std::vector<Run>>> plan;
  for (const std::size_t f : chosen) {
    Family& family = *families[f];
    // Must come before family_runs, which compares the named mechanisms with the loaded tables.
    family.load(data_folder(o, family, messages), o.settings, messages);
  }
  for (const std::string& t : o.run_types) {
    // Only the chosen families are asked: INTEGRATE_TOM, a PM type, is unknown if only VOC
    // mechanisms were named.
    const bool known = std::any_of(chosen.begin(), chosen.end(), [&](std::size_t f) {
      const std::vector<std::string> types = families[f]->run_types();
      return std::find(types.begin(), types.end(), t) != types.end();
    });
    if (!known) usage_error(console, "unknown run type " + t);
  }
  std::size_t total = 0;
  for (const std::size_t f : chosen) {
    std::vector<Run> runs = family_runs(*families[f], claimed[f], o, messages, console);
    total += runs.size();
    plan.emplace_back(f, std::move(runs));
  }
  // Asked of all families together: one may end up with no runs as long as another has some.
  if (total == 0) usage_error(console, "no run of the chosen mechanisms, run types and models");
  // All checks come before the OutputSet exists, so a gap in the data is found before any output
  // is begun.
  for (auto& [f, runs] : plan) families[f]->check(runs, messages);

  OutputSet outputs(o.out_dir);
  std::vector<Job> jobs;
  bool parallel = true;
  for (auto& [f, runs] : plan) {
    for (const Run& r : runs) jobs.push_back(Job{families[f].get(), r});
    // One family that cannot write in parallel puts all jobs on one thread, even if it has no runs
    // in this plan.
    parallel = parallel && families[f]->writes_in_parallel();
  }
  write_jobs(jobs, outputs, o.settings, messages, parallel);
  // Reached only when write_jobs returned without an exception, that is, when every job's files
  // were written and closed.
  outputs.commit();
  console.out(std::to_string(outputs.size()) + " files written in " + o.out_dir);
  return common::ExitStatus::kSuccess;
}

}  // namespace

std::string_view aqm_name(Aqm aqm) {
  return aqm == Aqm::kCmaq ? "CMAQ" : "CAMX";
}

// For gspro, PM-AE6, CRITERIA, PM and CMAQ without a date this gives
// gspro.PM-AE6_CRITERIA_PM.CMAQ.txt; a date goes between the model and .txt. All parts that tell
// runs apart are in the name, so two different runs do not share a file.
std::string output_name(std::string_view kind, const Run& run, std::string_view family,
                        const std::optional<std::string>& date) {
  std::string name(kind);
  name += '.';
  name += run.mechanism;
  name += '_';
  name += run.run_type;
  name += '_';
  name += family;
  name += '.';
  name += aqm_name(run.aqm);
  if (date) name += "." + *date;
  return name + ".txt";
}

// The order counts twice: run offers each mechanism to the families in this order and also writes
// their files in it.
std::vector<std::unique_ptr<Family>> make_families() {
  std::vector<std::unique_ptr<Family>> families;
  families.push_back(make_voc_family());
  families.push_back(make_pm_family());
  return families;
}

void write_usage(common::Console& console) {
  static constexpr std::string_view kUsage[] = {
      "Writes SMOKE's speciation files (GSPRO, GSCNV) for mechanisms of EPA's SPECIATE",
      "mapping, every run type and air-quality model asked for, in one run.",
      "",
      "Use: smokeset [--data DIR] [--mechanism NAME[,NAME...]|all]",
      "              [--run-type TYPE[,TYPE...]|all] [--aqm CMAQ|CAMX|all]",
      "              [--toxics FILE --toxics-pollutant NAME --run-label LABEL]",
      "              [--date YYYY-MM-DD] [--out DIR] [--verbose]",
      "",
      "--data DIR      the tables (default: the data installed with the program)",
      "--mechanism     mechanisms of the tables (default: all); PM-AE6, PM-CR1,",
      "                PM-CR2, PM-GC are the PM schemes (CAMX: PM-AE6 only)",
      "--run-type      CRITERIA, INTEGRATE_NONHAPTOG, INTEGRATE_MOVES (CMAQ only),",
      "                NOINTEGRATE, INTEGRATE_<LABEL> of --toxics (default: all);",
      "                PM: CRITERIA, INTEGRATE_TOM, INTEGRATE_RESID_PM",
      "--aqm           the air-quality model (default: all)",
      "--toxics FILE   a toxics table of one's own (columns AQM, SPECIES_ID,",
      "                Inv.Species): removed and renormalised as INTEGRATE is,",
      "                pollutant NAME, files named INTEGRATE_<LABEL>",
      "--date          a run date for the header and the file names",
      "--out DIR       the folder for the files (default: the current one)",
      "--verbose       every gap in the data, not only a summary of each",
      "",
      "Files: gspro.<MECH>_<RUN>_VOC.<AQM>[.<date>].txt and gscnv. the same,",
      "gspro.<MECH>_<RUN>_PM.<AQM>[.<date>].txt (no GSCNV for PM), written",
      "under temporary names and kept only when all are complete.",
  };
  for (const std::string_view record : kUsage) console.out(record);
}

int run_smokeset(std::span<const std::string> args, common::Console& console) {
  return run_smokeset(args, console, make_families());
}

int run_smokeset(std::span<const std::string> args, common::Console& console,
                 std::vector<std::unique_ptr<Family>> families) {
  // The families are moved into run, so the lambda can be called only once.
  return common::run_to_exit_status(
      kProgram, console, [&] { return run(args, console, std::move(families)); }, [] {});
}

}  // namespace smokeset
