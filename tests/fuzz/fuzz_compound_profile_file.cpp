// A compound profile file read by the assigner from memory, both as InFile
// and as the output of an INPUT= line (the first byte chooses).
#include "walk_in_memory.h"
#include "whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text = fuzz::expanded(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    fuzz::walk_in_memory("in.OBX", text);
  } else {
    fuzz::walk_in_memory("params.txt", "INPUT=given.txt NONE given\r\n", text);
  }
  return 0;
}
