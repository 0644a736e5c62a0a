// A console that keeps what a run writes in memory, for tests, fuzz targets
// and benchmarks that drive runs in-process.
#pragma once

#include <string>
#include <string_view>

#include "common/text/console.h"

namespace common {

class CaptureConsole : public Console {
 public:
  void out(std::string_view record) override {
    stdout_text.append(record);
    stdout_text.append("\r\n");
  }
  void err(std::string_view record) override {
    stderr_text.append(record);
    stderr_text.append("\r\n");
  }
  std::string stdout_text;
  std::string stderr_text;
};

}  // namespace common
