#include "common/text/line_io.h"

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
// Room past a full block for the record that fills it (built in place, with
// its CR LF).
constexpr std::size_t kBlockRoom = RecordWriter::kRecordRoom + 2;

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

std::string reason(int err) {
  return std::strerror(err);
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

const std::string kStandardOutput = "standard output";

// 0, or the errno value of a write that failed.
int write_or_error(std::FILE* f, std::string_view bytes, const std::string& path) {
  if (bytes.empty()) return 0;
  if (const int fault = io_fault(IoStep::kWrite, path); fault != 0) return fault;
  return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() ? 0 : errno;
}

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
    if (read_failed()) throw Failure::io("cannot read", path_, reason(errno));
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
    if (read_failed()) throw Failure::io("cannot read", path_, reason(errno));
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

namespace {

// The length of the UTF-8 sequence of a printable character at the start of
// text, or 0: control characters (C0, DEL, C1) and malformed sequences are
// not printable.
std::size_t printable_length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b = byte(0);
  if (b >= 0x20 && b < 0x7F) return 1;
  if (b < 0xC2 || b > 0xF4) return 0;
  const std::size_t n = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  if (text.size() < n) return 0;
  // The second byte's range excludes overlong forms, surrogates and code
  // points above U+10FFFF; C2 80..9F are the C1 controls.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (b == 0xC2) low = 0xA0;
  if (b == 0xE0) low = 0xA0;
  if (b == 0xED) high = 0x9F;
  if (b == 0xF0) low = 0x90;
  if (b == 0xF4) high = 0x8F;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return n;
}

std::string shown(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const char c = text[0];
    const std::size_t n = printable_length(text);
    if (n > 0) {
      out.append(text.substr(0, n));
    } else if (c == '\t') {
      out.append("\\t");
    } else {
      const auto b = static_cast<unsigned char>(c);
      out.append("\\x");
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0xF]);
    }
    text.remove_prefix(n > 0 ? n : 1);
  }
  return out;
}

}  // namespace

std::string shown_text(std::string_view text) {
  return shown(text);
}

std::string describe(const LineLocation& where) {
  if (where.end_of_file)
    return shown(where.file) + ": end of file after line " + std::to_string(where.line);
  return shown(where.file) + ":" + std::to_string(where.line) + ": " + shown(where.text);
}

std::unique_ptr<RecordWriter> RecordWriter::create(const std::string& path) {
  std::FILE* f = open_file(path, "wb");
  if (f == nullptr) throw Failure::io("cannot create", path, reason(errno));
  return std::unique_ptr<RecordWriter>(new RecordWriter(f, path));
}

std::unique_ptr<RecordWriter> RecordWriter::in_memory(std::string path) {
  std::unique_ptr<RecordWriter> writer(new RecordWriter(nullptr, std::move(path)));
  writer->in_memory_ = true;
  return writer;
}

std::unique_ptr<RecordWriter> RecordWriter::create_named_at_close(const std::string& path) {
  if (!is_replaceable_file(path)) return create(path);
  const std::string stem = path + "." + std::to_string(process_number());
  for (int attempt = 0;; ++attempt) {
    // A name left by an earlier process of the same number is passed over.
    std::string temporary = stem;
    if (attempt > 0) temporary.append("-").append(std::to_string(attempt));
    temporary.append(".part");
    std::FILE* f = create_new_file(temporary);
    if (f == nullptr) {
      if (errno == EEXIST && attempt < 100) continue;
      // A folder where no new file can be made may still hold a file of
      // the name that can be written: as before, in place.
      return create(path);
    }
    std::unique_ptr<RecordWriter> writer(new RecordWriter(f, path));
    writer->unfinished_ = note_unfinished_file(temporary);
    writer->temporary_ = std::move(temporary);
    return writer;
  }
}

RecordWriter::RecordWriter(std::FILE* file, std::string path)
    : file_(file), path_(std::move(path)), block_(RecordWriter::kBlockSize + kBlockRoom) {}

int RecordWriter::put(std::string_view bytes) {
  if (!in_memory_) return write_or_error(file_, bytes, path_);
  text_.append(bytes);
  return 0;
}

RecordWriter::~RecordWriter() {
  if (file_ == nullptr) return;
  if (failed_ == 0) write_or_error(file_, block_.view(), path_);
  std::fclose(file_);
  take_name();
}

int RecordWriter::take_name() {
  if (temporary_.empty()) return 0;
  const int error = replace_file(temporary_, path_);
  // Forgotten only once renamed: a stop signal before that still removes it.
  // A file that could not be renamed stays, with what was written.
  forget_unfinished_file(unfinished_);
  unfinished_ = -1;
  return error;
}

void RecordWriter::grow_block(std::size_t capacity) {
  OutputBlock larger(capacity);
  const std::string_view held = block_.view();
  std::memcpy(larger.end(), held.data(), held.size());
  larger.set_end(larger.end() + held.size());
  block_ = std::move(larger);
}

void RecordWriter::flush_block() {
  if (failed_ == 0) failed_ = put(block_.view());
  if (failed_ != 0) throw Failure::io("cannot write", path_, reason(failed_));
  block_.clear();
  if (block_.capacity() < RecordWriter::kBlockSize + kBlockRoom)
    block_ = OutputBlock(RecordWriter::kBlockSize + kBlockRoom);
}

void RecordWriter::write(std::string_view record) {
  char* at = block_.end();
  if (record.size() + 2 > static_cast<std::size_t>(block_.room_end() - at)) {
    // Longer than the room kept past a block: the block grows for it.
    grow_block(block_.size() + record.size() + 2 + RecordWriter::kBlockSize + kBlockRoom);
    at = block_.end();
  }
  std::memcpy(at, record.data(), record.size());
  end_record(at + record.size());
}

void RecordWriter::write_records(std::string_view records) {
  if (failed_ != 0) throw Failure::io("cannot write", path_, reason(failed_));
  if (records.size() >= RecordWriter::kBlockSize) {
    // What the block holds, then the records from where they are.
    failed_ = put(block_.view());
    if (failed_ == 0) block_.clear();
    if (failed_ == 0) failed_ = put(records);
    if (failed_ != 0) throw Failure::io("cannot write", path_, reason(failed_));
    return;
  }
  while (!records.empty()) {
    const std::size_t held = block_.size();
    const std::size_t n = std::min(
        records.size(), held < RecordWriter::kBlockSize ? RecordWriter::kBlockSize - held : 0);
    std::memcpy(block_.end(), records.data(), n);
    block_.set_end(block_.end() + n);
    records.remove_prefix(n);
    if (block_.size() >= RecordWriter::kBlockSize) flush_block();
  }
}

void RecordWriter::close() {
  if (in_memory_) {
    in_memory_ = false;
    text_.append(block_.view());
    block_.clear();
    return;
  }
  if (file_ == nullptr) return;
  std::FILE* f = file_;
  file_ = nullptr;
  // After a failed write nothing more goes to the file; the failure is
  // reported again here.
  if (failed_ == 0) failed_ = write_or_error(f, block_.view(), path_);
  block_.clear();
  int closed = io_fault(IoStep::kClose, path_);
  if (std::fclose(f) != 0 && closed == 0) closed = errno;
  const std::string temporary = temporary_;
  const int renamed = take_name();
  if (failed_ != 0) throw Failure::io("cannot write", path_, reason(failed_));
  if (closed != 0) throw Failure::io("cannot close", path_, reason(closed));
  if (renamed != 0)
    throw Failure::io("cannot rename", temporary + " to " + path_, reason_for_code(renamed));
}

StdConsole::StdConsole() : terminal_(standard_error_is_terminal()) {}

void StdConsole::status(std::string_view text) {
  if (!terminal_) return;
  flush_standard_output();
  std::string line = "\r";
  line.append(text);
  // Blanks over what is left of a longer line before.
  if (text.size() < status_width_) line.append(status_width_ - text.size(), ' ');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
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
  if (first_error_ == 0) first_error_ = error;
}

void StdConsole::flush_standard_output() {
  if (const int fault = io_fault(IoStep::kFlush, kStandardOutput); fault != 0)
    return note_error(fault);
  if (std::fflush(stdout) != 0) note_error(errno);
}

void StdConsole::err(std::string_view record) {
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
  const std::string message =
      std::string(program) + ": cannot write standard output: " + reason(first_error_) + "\r\n";
  std::fwrite(message.data(), 1, message.size(), stderr);
  return 2;
}

}  // namespace common
