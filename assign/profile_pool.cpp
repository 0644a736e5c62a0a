#include "assign/profile_pool.h"

#include "common/system/thread_counts.h"

namespace assign {

// A worker's own assigner, whose profile lines, rows and messages go into
// the job it works on.
struct ProfilePool::Worker {
  struct JobConsole : common::Console {
    void out(std::string_view record) override { job->console.out(record); }
    void err(std::string_view record) override { job->console.err(record); }
    ProfileJob* job = nullptr;
  };

  Worker(MechanismTables& tables, Mixtures& mixtures, std::string_view mech_id)
      : sink(tables.model_species),
        assigner(tables, mixtures, mech_id, sink, console, ProfileAssigner::Mixing::kSharesOnly) {}

  ProfileLinesSink sink;
  JobConsole console;
  ProfileAssigner assigner;
  common::CompoundLine line;
};

ProfilePool::ProfilePool(MechanismTables& tables, Mixtures& mixtures, std::string_view mech_id,
                         RunOutputs& outputs, common::Console& console, const PoolShape& shape)
    : tables_(tables),
      mixtures_(mixtures),
      mech_id_(mech_id),
      outputs_(outputs),
      console_(console),
      shape_(shape),
      pool_([this](ProfileJob& job, int worker) { work(job, worker); },
            [this](ProfileJob& job) { deliver(job); }) {}

ProfilePool::~ProfilePool() = default;

bool ProfilePool::take_next(const common::LineReader& in) {
  if (pool_.started()) return true;
  if (tried_ || shape_.profiles_before < 0) return false;
  if (++profiles_seen_ <= shape_.profiles_before && in.size() < shape_.start_at_bytes) return false;
  tried_ = true;
  const int workers = shape_.workers > 0 ? shape_.workers : common::pool_workers();
  if (workers <= 0) return false;  // a run on one thread
  for (int w = 0; w < workers; ++w)
    workers_.push_back(std::make_unique<Worker>(tables_, mixtures_, mech_id_));
  // Two jobs for each worker, one being filled and one being written: the
  // delivering thread, the slowest, seldom waits for the next job.
  return pool_.start(workers, 2 * static_cast<std::size_t>(workers) + 2);
}

common::LineReader::CopyEnd ProfilePool::hand_over(common::LineReader& in,
                                                   const common::Name16& name, int name_length,
                                                   const std::string& current_file,
                                                   bool from_primary,
                                                   common::TextBuffer& too_long) {
  if (open_ == nullptr) {
    open_ = &pool_.next_slot();
    open_->clear();
    // Room for what a job usually holds, given once: buffers that grow and
    // free their smaller blocks make the system flush the threads' address
    // translations, which costs every thread of the run.
    open_->lines.reserve(2 * shape_.job_bytes);
  }
  ProfileJob& job = *open_;
  const std::size_t first_line = in.line_number();
  const std::size_t start = job.lines.size();
  const auto end = in.copy_past_line_beginning_with('.', common::kAssignerLineWidth, job.lines,
                                                    start + shape_.lines_limit);
  if (end == common::LineReader::CopyEnd::kLimit) {
    too_long.clear();
    too_long.append(job.lines.view().substr(start));
    job.lines.truncate(start);
    return end;
  }
  if (job.count == job.profiles.size()) job.profiles.emplace_back();
  ProfileJob::Profile& p = job.profiles[job.count++];
  p.name = name;
  p.name_length = name_length;
  p.current_file = current_file;
  p.from_primary = from_primary;
  p.file = in.path();
  p.first_line = first_line;
  p.lines_end = job.lines.size();
  if (job.lines.size() >= shape_.job_bytes || job.count >= shape_.job_profiles) submit_open_job();
  return end;
}

void ProfilePool::submit_open_job() {
  if (open_ == nullptr) return;
  open_ = nullptr;
  pool_.submit();
  mixtures_.set_read_by_pool(true);
}

void ProfilePool::settle() {
  submit_open_job();
  pool_.settle();
  mixtures_.set_read_by_pool(false);
}

void ProfilePool::finish() {
  submit_open_job();
  pool_.finish();
  mixtures_.set_read_by_pool(false);
}

void ProfilePool::work(ProfileJob& job, int worker) {
  Worker& w = *workers_[static_cast<std::size_t>(worker)];
  // GSPRO lines: several times the input, as each compound line usually
  // yields a few.
  job.out.gspro.reserve(4 * shape_.job_bytes);
  job.out.csv.reserve(shape_.job_profiles * 128);
  job.out.clear();
  job.console.clear();
  job.unknown_uses = 0;
  job.end.reset();
  w.sink.lines = &job.out;
  w.console.job = &job;
  std::size_t start = 0;
  for (std::size_t i = 0; i < job.count; ++i) {
    const ProfileJob::Profile& p = job.profiles[i];
    common::TextLines lines(job.lines.view().substr(start, p.lines_end - start));
    start = p.lines_end;
    try {
      w.assigner.begin(p.name, p.name_length, p.current_file);
      assign_compound_lines(
          lines, w.assigner, p.from_primary, w.line,
          [&](std::string_view line) {
            return common::LineLocation{p.file, p.first_line + lines.line_number(),
                                        std::string(line), false};
          },
          [] {});
      w.assigner.end();
    } catch (const common::Failure& end) {
      job.end = end;
    }
    if (w.assigner.shared_unknown()) ++job.unknown_uses;
    if (job.end) break;  // the profiles after it are never written
  }
}

void ProfilePool::deliver(ProfileJob& job) {
  // The first job may be done before the run may write (see RunOutputs).
  outputs_.create();
  job.console.replay(console_);
  outputs_.write(job.out);
  mixtures_.count_unknown_uses(job.unknown_uses);
  if (job.end) throw *job.end;
}

}  // namespace assign
