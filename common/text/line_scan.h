// The scan for the end of a line, shared by the file reader and the reader of
// lines held in memory.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>

#include "common/system/simd.h"

namespace common {

// Bytes after the text a scan may read (and ignore): one block of line_end.
inline constexpr std::size_t kScanSlack = 16;

// The first LF or CR in [begin, stop), or stop. Up to kScanSlack bytes past
// stop may be read; a terminator found there does not count.
#if defined(COMMON_SSE2)
inline const char* line_end(const char* begin, const char* stop) {
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (const char* p = begin; p < stop; p += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int hit =
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, cr)));
    if (hit != 0) {
      const char* at = p + std::countr_zero(static_cast<unsigned>(hit));
      return at < stop ? at : stop;
    }
  }
  return stop;
}
#else
// Vector scans (memchr) over windows of a few hundred bytes: the LF first,
// then a CR before it; the window keeps a file of lone CRs from scanning far
// ahead on every line.
inline const char* line_end(const char* begin, const char* stop) {
  constexpr std::size_t kWindow = 256;
  const auto size = static_cast<std::size_t>(stop - begin);
  for (std::size_t at = 0; at < size; at += kWindow) {
    const char* window = begin + at;
    const std::size_t n = size - at < kWindow ? size - at : kWindow;
    const auto* lf = static_cast<const char*>(std::memchr(window, '\n', n));
    const std::size_t before_lf = lf != nullptr ? static_cast<std::size_t>(lf - window) : n;
    const auto* cr = static_cast<const char*>(std::memchr(window, '\r', before_lf));
    if (cr != nullptr) return cr;
    if (lf != nullptr) return lf;
  }
  return stop;
}
#endif

}  // namespace common
