/*
 * Turns the running profile count and the reader's byte position into a status line for the
 * console, at most once per refresh interval.
 */
#include "common/text/progress.h"

namespace common {
namespace {

constexpr auto kRefresh = std::chrono::milliseconds(200);

}  // namespace

Progress::Progress(Console& console, std::string_view program)
    : console_(console),
      program_(program),
      shown_(console.shows_status()),
      start_(std::chrono::steady_clock::now()) {}

void Progress::check(const LineReader& input) {
  lines_since_check_ = 0;
  const auto now = std::chrono::steady_clock::now();
  // The first check draws at once, as last_draw_ holds no draw time yet.
  if (drawn_ && now - last_draw_ < kRefresh) return;
  drawn_ = true;
  last_draw_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  console_.status(progress_text(program_, profiles_, input.bytes_read(), input.size(), seconds));
}

std::string progress_text(std::string_view program, std::int64_t profiles, std::uint64_t read,
                          std::uint64_t size, double seconds) {
  std::string text(program);
  text += ": " + std::to_string(profiles) + (profiles == 1 ? " profile" : " profiles");
  if (size > 0) {
    // Rounds down, so 199 of 200 bytes gives 99; capped for a file that grew after opening.
    const std::uint64_t percent = read >= size ? 100 : read * 100 / size;
    text += ", " + std::to_string(percent) + "% read";
  }
  if (seconds > 0.0) {
    // The average since construction, cut to a whole number: 5 profiles in 2 seconds give 2.
    const auto rate = static_cast<std::int64_t>(static_cast<double>(profiles) / seconds);
    text += ", " + std::to_string(rate) + " profiles/s";
  }
  return text;
}

}  // namespace common
