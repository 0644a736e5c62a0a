/*
 * Drives a run's input with at most two open readers: nested_, while open, is read in place of
 * primary_, and when it ends reading goes on in the primary. A profile goes to the pool when the
 * pool can take it, or else to the assigner here once the pool has been settled, which keeps the
 * output in input order. header_skip_ and end_of_primary_ carry state between the line loop and
 * the profile reader.
 */
#include "assign/input_walk.h"

#include "assign/named_files.h"
#include "assign/parameter_line.h"
#include "common/formats/profile_file.h"
#include "common/numbers/list_form.h"
#include "common/system/run_end.h"

namespace assign {

using common::ListLine;

// current_file_ is copied from the member in_file_, since the parameter has been moved from by
// then.
InputWalk::InputWalk(std::unique_ptr<common::LineReader> primary, std::string in_file,
                     std::string_view gspro_name, ProfileAssigner& assigner, ProfilePool* pool,
                     Preprocessor& preprocessor, const RunFiles& files, RunOutputs& outputs,
                     common::Console& console)
    : primary_(std::move(primary)),
      in_file_(std::move(in_file)),
      gspro_name_(gspro_name),
      assigner_(assigner),
      pool_(pool),
      preprocessor_(preprocessor),
      files_(files),
      outputs_(outputs),
      console_(console),
      progress_(console, "Quorvel"),
      current_file_(in_file_) {}

void InputWalk::close() {
  nested_.reset();
  primary_.reset();
}

void InputWalk::data_error(const ListLine& message) {
  // Settling comes before the message: a failure among earlier profiles is thrown from here, and
  // this message is then not written.
  settle_pool();
  console_.out(message);
  throw common::Failure{common::ExitStatus::kFailure, current().location(line_)};
}

void InputWalk::process() {
  try {
    walk();
  } catch (...) {
    // The profiles handed over before this end are written first; an end
    // met among them came first and is thrown instead.
    settle_pool();
    throw;
  }
}

void InputWalk::walk() {
  const std::size_t n = in_file_.size();
  if (n >= 4 && std::string_view(in_file_).substr(n - 4) == ".EMC") {
    // A single-profile input named after the output file.
    const std::string_view stem =
        std::string_view(gspro_name_)
            .substr(0, gspro_name_.size() >= 4 ? gspro_name_.size() - 4 : 0);
    // An output name of "RUN1.TXT" gives the profile "RUN1"; the length passed on is capped at 16.
    const common::Name16 name(stem);
    header_skip_ = true;
    profile(name, static_cast<int>(std::min<std::size_t>(stem.size(), 16)));
    // If the profile ended before the file did, the rest is read as profile lines.
    if (end_of_primary_) return;
  }
  profile_lines();
}

void InputWalk::profile_lines() {
  for (;;) {
    if (!current().next(line_, common::kAssignerLineWidth)) {
      if (!nested_) return;
      nested_.reset();
      continue;
    }
    progress_.step(current());
    const bool from_primary = !nested_;
    const ParameterLine p = classify_parameter_line(line_, from_primary);
    if (p.kind == ParameterLineKind::kInput) {
      if (nested_) data_error(ListLine().text("Can't have recursive INPUT's"));
      if (!p.unnameable.empty()) data_error(unnameable_file_line(p.unnameable));
      settle_pool();
      // A null result leaves nested_ empty, and the loop goes on with the next primary line.
      nested_ = preprocessor_.run(p.argument_text);
      continue;
    }
    if (p.kind != ParameterLineKind::kProfile) continue;

    header_skip_ = false;
    if (from_primary) {
      current_file_ = p.profile.file_name;
      if (p.names_file()) {
        // Checked as the read-ahead checks it, before the file is opened.
        if (!p.unnameable.empty()) data_error(unnameable_file_line(p.unnameable));
        if (files_.outputs.find(p.profile.file_name) != nullptr) {
          settle_pool();
          refuse_clash(p.profile.file_name, console_);
        }
        nested_ = common::LineReader::open(p.profile.file_name);
        if (!nested_)
          data_error(ListLine().text("Error opening file = ").text(p.profile.file_name));
        header_skip_ = true;
      }
    }
    // A named file stays open in nested_ when its profile ends before the file does; its further
    // lines are then read as profile lines.
    profile(p.profile.name, p.profile.length);
    if (end_of_primary_) return;
  }
}

void InputWalk::profile(const common::Name16& name, int name_length) {
  if (header_skip_ && !common::skip_header_section(current(), common::kAssignerLineWidth))
    data_error(ListLine().text("No data in ").text(current_file_));
  common::LineReader& in = current();  // the profile's lines are all in one file
  const bool from_primary = !nested_;
  const std::size_t first_line = in.line_number();
  // Profiles whose name names a mixture are kept from the pool and assigned on this thread.
  const bool pooled = pool_ != nullptr && pool_->take_next(in) && !Mixtures::names_mixture(name);
  if (pooled && hand_over(in, name, name_length)) return;
  // Assigned here, after the profiles handed over before it.
  settle_pool();
  assigner_.begin(name, name_length, current_file_);
  if (pooled) {
    // The lines copied before the profile proved too long for the pool.
    common::TextLines lines(too_long_);
    assign_compound_lines(
        lines, assigner_, from_primary, compound_,
        [&](std::string_view line) {
          return common::LineLocation{in.path(), first_line + lines.line_number(),
                                      std::string(line), false};
        },
        [] {});
  }
  // After a hand-over that met the limit, this continues the same profile with the lines not
  // copied, between one begin and one end.
  const common::NextLine end = assign_compound_lines(
      in, assigner_, from_primary, compound_,
      [&](std::string_view line) { return in.location(line); }, [&] { progress_.step(in); });
  if (end == common::NextLine::kEnd) input_ended();
  assigner_.end();
  progress_.profile_done();
}

bool InputWalk::hand_over(common::LineReader& in, const common::Name16& name, int name_length) {
  const auto end = pool_->hand_over(in, name, name_length, current_file_, !nested_, too_long_);
  // Nothing has been counted yet: profile() finishes the profile and counts it.
  if (end == common::LineReader::CopyEnd::kLimit) return false;
  progress_.profile_done();
  progress_.piece_read(in, progress_.profiles());
  if (end == common::LineReader::CopyEnd::kEndOfFile) input_ended();  // `in` may go
  return true;
}

// Destroys the nested reader, so references to it from current() end here. For the primary, the
// flag makes walk and profile_lines return without another read.
void InputWalk::input_ended() {
  if (nested_) {
    nested_.reset();
  } else {
    end_of_primary_ = true;
  }
}

}  // namespace assign
