// A single-profile ".EMC" input as arbitrary bytes, walked from memory.
#include "walk_in_memory.h"
#include "whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::walk_in_memory("in.EMC", fuzz::expanded(data, size));
  return 0;
}
