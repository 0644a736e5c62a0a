// The assigner's parameter file as arbitrary bytes, walked from memory:
// profile lines, compound lines, composition files and INPUT= lines.
#include "walk_in_memory.h"
#include "whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::walk_in_memory("params.txt", fuzz::expanded(data, size));
  return 0;
}
