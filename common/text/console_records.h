// Consoles for work done on several threads: one that keeps a unit's records
// so that they can be written later, in the run's order, and one that several
// threads may write to.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/text/console.h"

namespace common {

// Keeps the records written to it, in order, until they are written to a
// console of the run (replay). Keeps its room when cleared.
class RecordedConsole : public Console {
 public:
  void out(std::string_view record) override { add(false, record); }
  void err(std::string_view record) override { add(true, record); }

  bool empty() const { return used_ == 0; }
  void clear() { used_ = 0; }
  void replay(Console& console) const {
    for (std::size_t i = 0; i < used_; ++i) {
      const Record& r = records_[i];
      if (r.to_error) {
        console.err(r.text);
      } else {
        console.out(r.text);
      }
    }
  }

 private:
  struct Record {
    bool to_error = false;
    std::string text;
  };
  void add(bool to_error, std::string_view text) {
    if (used_ == records_.size()) records_.emplace_back();
    records_[used_].to_error = to_error;
    records_[used_].text.assign(text);
    ++used_;
  }
  std::vector<Record> records_;
  std::size_t used_ = 0;
};

// A console that several threads write to: each call is made whole, one at a
// time, on the console it passes them to.
class SharedConsole : public Console {
 public:
  explicit SharedConsole(Console& console) : console_(console) {}
  void out(std::string_view record) override {
    std::lock_guard lock(mutex_);
    console_.out(record);
  }
  void err(std::string_view record) override {
    std::lock_guard lock(mutex_);
    console_.err(record);
  }
  void flush() override {
    std::lock_guard lock(mutex_);
    console_.flush();
  }
  bool shows_status() const override { return console_.shows_status(); }
  void status(std::string_view text) override {
    std::lock_guard lock(mutex_);
    console_.status(text);
  }

 private:
  Console& console_;
  std::mutex mutex_;
};

}  // namespace common
