/*
 * Writes a run's records and keeps the passing status line from mixing with them. Records and
 * flushes first blank that line, using the width remembered between calls. A failed write to
 * standard output is not thrown but noted, and changes the exit status only in finish, which
 * therefore has to come after the last record.
 */
#include "common/text/console.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/system/platform.h"

namespace common {
namespace {

const std::string kStandardOutput = "standard output";

}  // namespace

StdConsole::StdConsole() : terminal_(standard_error_is_terminal()) {}

void StdConsole::status(std::string_view text) {
  if (!terminal_) return;
  // Records still buffered would otherwise reach a shared terminal later, on top of the status
  // line.
  flush_standard_output();
  std::string line = "\r";
  line.append(text);
  // Blanks over what is left of a longer line before.
  if (text.size() < status_width_) line.append(status_width_ - text.size(), ' ');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  // The widest text counts: after 20 characters, a text of 12 gets 8 blanks and the width stays
  // 20.
  status_width_ = std::max(status_width_, text.size());
}

void StdConsole::clear_status() {
  if (status_width_ == 0) return;
  std::string blank = "\r";
  blank.append(status_width_, ' ');
  blank.push_back('\r');
  std::fwrite(blank.data(), 1, blank.size(), stderr);
  std::fflush(stderr);
  status_width_ = 0;
}

void StdConsole::out(std::string_view record) {
  clear_status();
  if (const int fault = io_fault(IoStep::kWrite, kStandardOutput); fault != 0)
    return note_error(fault);
  if (std::fwrite(record.data(), 1, record.size(), stdout) != record.size() ||
      std::fwrite("\r\n", 1, 2, stdout) != 2)
    note_error(errno);
}

void StdConsole::note_error(int error) {
  // Later errors must not replace the first, whose reason finish reports.
  if (first_error_ == 0) first_error_ = error;
}

void StdConsole::flush_standard_output() {
  if (const int fault = io_fault(IoStep::kFlush, kStandardOutput); fault != 0)
    return note_error(fault);
  if (std::fflush(stdout) != 0) note_error(errno);
}

void StdConsole::err(std::string_view record) {
  // Standard output goes first, so that both streams keep their order on one terminal.
  flush();
  std::fwrite(record.data(), 1, record.size(), stderr);
  std::fwrite("\r\n", 1, 2, stderr);
  std::fflush(stderr);
}

void StdConsole::flush() {
  clear_status();
  flush_standard_output();
}

int StdConsole::finish(std::string_view program, int status) {
  flush();
  if (first_error_ == 0 && !std::ferror(stdout)) return status;
  const std::string message = std::string(program) +
                              ": cannot write standard output: " + std::strerror(first_error_) +
                              "\r\n";
  std::fwrite(message.data(), 1, message.size(), stderr);
  return 2;
}

}  // namespace common
