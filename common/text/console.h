// The console of a run: its records for standard output and standard error,
// each followed by CR LF, and a passing status line.
#pragma once

#include <cstddef>
#include <string_view>

namespace common {

// The console of a run: records for standard output and standard error.
class Console {
 public:
  virtual ~Console() = default;
  virtual void out(std::string_view record) = 0;  // appends CR LF
  virtual void err(std::string_view record) = 0;  // appends CR LF
  virtual void flush() {}
  // A passing status line (progress), shown only where shows_status() holds;
  // writing anything else first clears it.
  virtual bool shows_status() const { return false; }
  virtual void status(std::string_view) {}
};

// The process's own standard output and standard error. The status line is
// shown when standard error is a terminal: written over itself after a
// carriage return, and blanked out before any record, flush or finish.
class StdConsole : public Console {
 public:
  StdConsole();
  void out(std::string_view record) override;
  void err(std::string_view record) override;
  void flush() override;
  bool shows_status() const override { return terminal_; }
  void status(std::string_view text) override;
  // Flushes standard output at the end of a run. When any of it could not be
  // written (say, a full disk behind a redirection), reports that on standard
  // error and gives status 2: a run whose messages were lost has not succeeded.
  int finish(std::string_view program, int status);

 private:
  void note_error(int error);
  void flush_standard_output();
  int first_error_ = 0;  // the reason of the first write that failed
  void clear_status();
  bool terminal_;
  std::size_t status_width_ = 0;  // columns of the status line on the screen
};

}  // namespace common
