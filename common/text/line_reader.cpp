#include "common/text/line_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "common/system/platform.h"
#include "common/system/simd.h"
#include "common/text/line_scan.h"
#include "common/text/text_lines.h"

namespace common {
namespace {

constexpr std::size_t kReadChunk = 1 << 16;
// Bytes after a read buffer that a scan may read (and ignore).
constexpr std::size_t kBlockSlack = kScanSlack;

// Opens a file that is not a directory; its size when known, else 0.
std::FILE* open_for_reading(const std::string& path, std::uint64_t* size = nullptr) {
  std::FILE* f = open_file(path, "rb");
  if (f == nullptr) return nullptr;
  struct stat st {};
  if (::fstat(::fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
    std::fclose(f);
    return nullptr;
  }
  if (size != nullptr)
    *size = S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  return f;
}

// The lines after the one at `begin`, as far as [begin, stop) shows them: the
// start of the first that begins with `first`, or else of the last (which
// may go on past stop), and how many lines end before it. A line begins
// after an LF or after a CR not followed by LF; only places before stop are
// looked at, so a CR at stop - 1 does not yet end a line.
struct LineStartScan {
  const char* start;
  std::size_t lines_ended;
};

bool is_line_start(const char* p) {
  return p[-1] == '\n' || (p[-1] == '\r' && *p != '\n');
}

#if defined(COMMON_SSE2)
// Sixteen places at a time: the byte before each and the byte itself; four
// blocks at a time while none of them holds a line beginning with `first`.
// The line starts are summed in byte counters, added up every 252 blocks;
// the last one is looked for only when no line begins with `first`. The
// buffer has room for a block read past its end; places there do not count.
// Without kFindFirst, `first` is not looked for: the scan counts the lines
// and gives the start of the last.
template <bool kFindFirst>
LineStartScan find_line_beginning_with(const char* begin, const char* stop, char first) {
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i wanted = _mm_set1_epi8(first);
  const __m128i zero = _mm_setzero_si128();
  std::size_t lines = 0;
  __m128i counters = zero;  // minus the line starts, per byte lane
  int blocks_counted = 0;
  const auto add_counters = [&] {
    const __m128i sums = _mm_sad_epu8(_mm_sub_epi8(zero, counters), zero);
    lines += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    counters = zero;
    blocks_counted = 0;
  };
  // The line starts among the sixteen places from p (all ones where one is).
  const auto starts_at = [&](const char* p) {
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1));
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return _mm_or_si128(_mm_cmpeq_epi8(before, lf),
                        _mm_andnot_si128(_mm_cmpeq_epi8(here, lf), _mm_cmpeq_epi8(before, cr)));
  };
  const auto wanted_at = [&](const char* p) {
    if constexpr (!kFindFirst) return zero;
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), wanted);
  };
  const char* p = begin + 1;
  while (stop - p >= 64) {
    const __m128i s0 = starts_at(p);
    const __m128i s1 = starts_at(p + 16);
    const __m128i s2 = starts_at(p + 32);
    const __m128i s3 = starts_at(p + 48);
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_and_si128(s0, wanted_at(p)), _mm_and_si128(s1, wanted_at(p + 16))),
        _mm_or_si128(_mm_and_si128(s2, wanted_at(p + 32)), _mm_and_si128(s3, wanted_at(p + 48))));
    if (_mm_movemask_epi8(hits) != 0) break;  // the blocks are looked at one by one below
    counters = _mm_add_epi8(counters, _mm_add_epi8(_mm_add_epi8(s0, s1), _mm_add_epi8(s2, s3)));
    blocks_counted += 4;
    if (blocks_counted > 251) add_counters();
    p += 64;
  }
  for (; p < stop; p += 16) {
    const __m128i starts = starts_at(p);
    const __m128i hits = _mm_and_si128(starts, wanted_at(p));
    auto hit_bits = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (stop - p < 16 || hit_bits != 0) {
      auto start_bits = static_cast<unsigned>(_mm_movemask_epi8(starts));
      if (stop - p < 16) {
        const unsigned inside = (1u << (stop - p)) - 1u;
        start_bits &= inside;
        hit_bits &= inside;
      }
      add_counters();
      if (hit_bits != 0) {
        const int at = std::countr_zero(hit_bits);
        lines += static_cast<std::size_t>(std::popcount(start_bits & ((2u << at) - 1u)));
        return {p + at, lines};
      }
      lines += static_cast<std::size_t>(std::popcount(start_bits));
      break;
    }
    counters = _mm_add_epi8(counters, starts);
    if (++blocks_counted == 255) add_counters();
  }
  add_counters();
  for (const char* q = stop - 1; q > begin; --q)
    if (is_line_start(q)) return {q, lines};
  return {begin, lines};
}
#else
template <bool kFindFirst>
LineStartScan find_line_beginning_with(const char* begin, const char* stop, char first) {
  LineStartScan scan{begin, 0};
  for (const char* p = begin + 1; p < stop; ++p) {
    if (is_line_start(p)) {
      ++scan.lines_ended;
      scan.start = p;
      if (kFindFirst && *p == first) break;
    }
  }
  return scan;
}
#endif

}  // namespace

std::uint64_t size_for_reading(const std::string& path) {
  // Only a plain file is opened: opening a named pipe would take the place of
  // the run's own reading, whose writer would then find no reader.
  if (!is_regular_file(path)) return 0;
  std::uint64_t size = 0;
  std::FILE* f = open_for_reading(path, &size);
  if (f == nullptr) return 0;
  std::fclose(f);
  return size;
}

std::unique_ptr<LineReader> LineReader::open(const std::string& path) {
  std::uint64_t size = 0;
  std::FILE* f = open_for_reading(path, &size);
  if (f == nullptr) return nullptr;
  return std::unique_ptr<LineReader>(new LineReader(f, path, size));
}

std::unique_ptr<LineReader> LineReader::open_at(const std::string& path, std::uint64_t offset) {
  std::unique_ptr<LineReader> reader = open(path);
  if (!reader || !seek_file(reader->file_, offset)) return nullptr;
  reader->before_buffer_ = offset;
  return reader;
}

std::unique_ptr<LineReader> LineReader::over_text(std::string path, std::string_view text) {
  std::unique_ptr<LineReader> reader(new LineReader(nullptr, std::move(path), text.size()));
  reader->text_ = text;
  return reader;
}

LineReader::LineReader(std::FILE* file, std::string path, std::uint64_t size)
    : file_(file),
      path_(std::move(path)),
      // A text in memory never fills more of the buffer than its length.
      buffer_(new char[(file != nullptr ? kReadChunk : std::min<std::uint64_t>(size, kReadChunk)) +
                       kBlockSlack]),
      size_(size) {
  // The part of the buffer that the file fills, given memory in one call.
  if (size_ > 0 && file_ != nullptr)
    populate_memory(buffer_.get(), std::min<std::uint64_t>(size_, kReadChunk) + kBlockSlack);
}

LineReader::~LineReader() {
  if (file_ != nullptr) std::fclose(file_);
}

std::size_t LineReader::read_bytes(char* to, std::size_t n) {
  if (file_ != nullptr) {
    if (const int fault = io_fault(IoStep::kRead, path_); fault != 0) {
      read_fault_ = errno = fault;
      return 0;
    }
    return std::fread(to, 1, n, file_);
  }
  n = std::min(n, text_.size());
  if (n > 0) std::memcpy(to, text_.data(), n);
  text_.remove_prefix(n);
  return n;
}

bool LineReader::fill() {
  if (eof_) return false;
  before_buffer_ += end_;
  pos_ = 0;
  end_ = read_bytes(buffer_.get(), kReadChunk);
  clear_slack();
  if (end_ == 0) {
    if (read_failed()) throw Failure::io("cannot read", path_, std::strerror(errno));
    eof_ = true;
    return false;
  }
  return true;
}

bool LineReader::next(std::string& line, std::size_t max_width) {
  line.clear();
  if (pos_ == end_ && !fill()) {
    past_end_ = true;
    return false;
  }
  ++line_number_;
  record_start_ = before_buffer_ + pos_;
  for (;;) {
    const char* begin = buffer_.get() + pos_;
    const char* stop = buffer_.get() + end_;
    const char* p = line_end(begin, stop);
    const std::size_t room = max_width > line.size() ? max_width - line.size() : 0;
    line.append(begin, std::min(static_cast<std::size_t>(p - begin), room));
    pos_ = static_cast<std::size_t>(p - buffer_.get());
    if (p < stop) {
      ++pos_;
      if (*p == '\r') {
        // CR LF is one terminator; a CR alone ends the record too.
        if (pos_ == end_) fill();
        if (pos_ < end_ && buffer_[pos_] == '\n') ++pos_;
      }
      return true;
    }
    if (!fill()) return true;  // last line without terminator
  }
}

void LineReader::clear_slack() {
  std::memset(buffer_.get() + end_, 0, kBlockSlack);
}

bool LineReader::refill_keeping_line() {
  if (eof_) return false;
  const std::size_t kept = end_ - pos_;
  std::memmove(buffer_.get(), buffer_.get() + pos_, kept);
  before_buffer_ += pos_;
  pos_ = 0;
  end_ = kept;
  const std::size_t n = read_bytes(buffer_.get() + kept, kReadChunk - kept);
  if (n == 0) {
    if (read_failed()) throw Failure::io("cannot read", path_, std::strerror(errno));
    eof_ = true;
    return false;
  }
  end_ += n;
  clear_slack();
  return true;
}

bool LineReader::next_view(std::string_view& line, std::size_t max_width) {
  // The usual line: its terminator is in the buffer and so is the byte after
  // it.
  const char* const begin = buffer_.get() + pos_;
  const char* const stop = buffer_.get() + end_;
  const char* const p = line_end(begin, stop);
  record_start_ = before_buffer_ + pos_;
  if (stop - p > 1) {
    ++line_number_;
    line = std::string_view(begin, std::min(static_cast<std::size_t>(p - begin), max_width));
    pos_ = static_cast<std::size_t>(p - buffer_.get()) + 1;
    if (*p == '\r' && buffer_[pos_] == '\n') ++pos_;
    return true;
  }
  return next_view_at_buffer_end(line, max_width, static_cast<std::size_t>(p - begin));
}

bool LineReader::next_view_at_buffer_end(std::string_view& line, std::size_t max_width,
                                         std::size_t scanned) {
  for (;;) {
    const char* const begin = buffer_.get() + pos_;
    const char* const stop = buffer_.get() + end_;
    const char* const p = line_end(begin + scanned, stop);
    // A line is complete at its terminator (a CR at the end of the buffer
    // only once the next byte is known) or at the end of the file.
    if ((p < stop && (p + 1 < stop || *p == '\n' || eof_)) || (eof_ && begin < stop)) {
      ++line_number_;
      line = std::string_view(begin, std::min(static_cast<std::size_t>(p - begin), max_width));
      pos_ = static_cast<std::size_t>(p - buffer_.get());
      if (p < stop) {
        ++pos_;
        if (*p == '\r' && pos_ < end_ && buffer_[pos_] == '\n') ++pos_;
      }
      return true;
    }
    if (pos_ == 0 && end_ == kReadChunk) {
      // A line longer than the buffer: copied (to the width) as it is read.
      const bool more = next(long_line_, max_width);
      line = long_line_;
      return more;
    }
    scanned = static_cast<std::size_t>(p - begin);
    if (!refill_keeping_line() && begin == stop) {
      past_end_ = true;
      return false;
    }
  }
}

bool LineReader::skip_past_line_beginning_with(char first, std::size_t max_width) {
  std::string_view line;
  for (;;) {
    // The lines complete in the buffer are passed over in one scan; the one
    // it stops at is read as next_view reads it.
    const char* const begin = buffer_.get() + pos_;
    const char* const stop = buffer_.get() + end_;
    if (begin < stop && *begin != first) {
      const LineStartScan scan = find_line_beginning_with<true>(begin, stop, first);
      line_number_ += scan.lines_ended;
      pos_ = static_cast<std::size_t>(scan.start - buffer_.get());
    }
    if (!next_view(line, max_width)) return false;
    if (!line.empty() && line[0] == first) return true;
  }
}

LineReader::CopyEnd LineReader::copy_past_line_beginning_with(char first, std::size_t max_width,
                                                              TextBuffer& out, std::size_t limit) {
  std::string_view line;
  for (;;) {
    if (out.size() >= limit) return CopyEnd::kLimit;
    // The lines complete in the buffer before the one looked for are copied
    // as they stand; the one the scan stops at is read as next_view reads it,
    // and copied cut to the width, with a line feed, unless it is the one.
    const char* const begin = buffer_.get() + pos_;
    const char* const stop = buffer_.get() + end_;
    if (begin < stop && *begin != first) {
      const LineStartScan scan = find_line_beginning_with<true>(begin, stop, first);
      line_number_ += scan.lines_ended;
      out.append(begin, static_cast<std::size_t>(scan.start - begin));
      pos_ = static_cast<std::size_t>(scan.start - buffer_.get());
    }
    if (!next_view(line, max_width)) return CopyEnd::kEndOfFile;
    if (!line.empty() && line[0] == first) return CopyEnd::kLineFound;
    out.append_line(line);
  }
}

std::size_t LineReader::copy_lines(std::size_t max_width, TextBuffer& out, std::size_t limit) {
  const std::size_t before = line_number_;
  std::string_view line;
  while (out.size() < limit) {
    const char* const begin = buffer_.get() + pos_;
    const char* const stop = buffer_.get() + end_;
    if (begin < stop) {
      const LineStartScan scan = find_line_beginning_with<false>(begin, stop, '\0');
      line_number_ += scan.lines_ended;
      out.append(begin, static_cast<std::size_t>(scan.start - begin));
      pos_ = static_cast<std::size_t>(scan.start - buffer_.get());
    }
    if (!next_view(line, max_width)) break;
    out.append_line(line);
  }
  return line_number_ - before;
}

LineLocation LineReader::location(std::string_view line) const {
  if (past_end_) return {path_, line_number_, {}, true};
  return {path_, line_number_, std::string(line), false};
}

}  // namespace common
