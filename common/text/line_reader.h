// Line-by-line reading of text files.
//
// A record ends at LF, at CR LF, or at a CR not followed by LF; the
// terminator is not part of the record; a last line without terminator is
// still a record. Records longer than the reader's width are cut (the rest of
// the line is passed over).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "common/system/failure.h"

namespace common {

class TextBuffer;

// The size of the plain file `path` as LineReader::open finds it (names
// taken as the rest of the run takes them), without reading any of it; 0
// when it cannot be opened or is not a plain file (which is not opened).
std::uint64_t size_for_reading(const std::string& path);

class LineReader {
 public:
  // Opens a file for reading. Returns null when it cannot be opened (missing,
  // unreadable, or a directory).
  static std::unique_ptr<LineReader> open(const std::string& path);
  // The same, reading from byte `offset` on (a plain file's); null also when
  // the file cannot be read from there. Lines are counted from there;
  // bytes_read and record_start count from the file's start.
  static std::unique_ptr<LineReader> open_at(const std::string& path, std::uint64_t offset);
  // Reads the bytes `text` (kept by the caller while the reader lives) as if
  // they were the file `path`, without the file system: for the readers'
  // tests and fuzz targets.
  static std::unique_ptr<LineReader> over_text(std::string path, std::string_view text);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Reads the next record, cut to max_width characters, into line (without
  // padding). Returns false at the end of the file. A read error throws
  // an I/O Failure.
  bool next(std::string& line, std::size_t max_width);
  // The same as a view of the record in the reader's buffer (of a copy only
  // for a line longer than the buffer), valid until the next read.
  bool next_view(std::string_view& line, std::size_t max_width);
  // Reads records up to and including the first that begins with `first`
  // (as next_view would, counting them), without handing each one out; false
  // when the file ends first.
  bool skip_past_line_beginning_with(char first, std::size_t max_width);
  // The same, but the records before that one are copied to `out`, as text
  // that TextLines reads back as the same records (cut to max_width), until
  // `out` holds at least `limit` bytes: the copy then stops after a whole
  // record, before the next is read.
  enum class CopyEnd { kLineFound, kEndOfFile, kLimit };
  CopyEnd copy_past_line_beginning_with(char first, std::size_t max_width, TextBuffer& out,
                                        std::size_t limit);
  // Copies whole records to `out` in the same way until it holds at least
  // `limit` bytes or the file ends; returns the number of records copied.
  std::size_t copy_lines(std::size_t max_width, TextBuffer& out, std::size_t limit);
  const std::string& path() const { return path_; }
  // Lines returned so far.
  std::size_t line_number() const { return line_number_; }
  // Bytes taken from the file so far, and its size when opened (0 when the
  // system does not tell).
  std::uint64_t bytes_read() const { return before_buffer_ + pos_; }
  // Where the last record handed out begins in the file.
  std::uint64_t record_start() const { return record_start_; }
  std::uint64_t size() const { return size_; }
  // The location of `line`, the last line next() returned; the end of the
  // file once next() has returned false.
  LineLocation location(std::string_view line) const;

  // Keeps `resource` (say, a lock) until the file is closed.
  void hold(std::shared_ptr<void> resource) { held_ = std::move(resource); }

 private:
  LineReader(std::FILE* file, std::string path, std::uint64_t size);
  std::shared_ptr<void> held_;  // released after the file is closed
  bool fill();
  // Reads up to n bytes of the file (or of the text) to `to`; 0 at its end.
  std::size_t read_bytes(char* to, std::size_t n);
  bool read_failed() const {
    return read_fault_ != 0 || (file_ != nullptr && std::ferror(file_) != 0);
  }
  int read_fault_ = 0;  // the errno value a test's fault gave a read
  // Moves the unread bytes to the front of the buffer and reads more after
  // them; false at the end of the file.
  bool refill_keeping_line();
  // next_view for a line that the buffer does not hold with the byte after
  // it; `scanned` of its bytes are known to hold no terminator.
  [[gnu::noinline]] bool next_view_at_buffer_end(std::string_view& line, std::size_t max_width,
                                                 std::size_t scanned);
  void clear_slack();
  std::FILE* file_;        // null when reading a text
  std::string_view text_;  // the text not yet read, without a file
  std::string path_;
  // Not filled when allocated (no page is touched before it is read into);
  // the bytes after those read, which scans may look at, are cleared.
  std::unique_ptr<char[]> buffer_;
  std::string long_line_;  // a line longer than the buffer, for next_view
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  std::size_t line_number_ = 0;
  bool past_end_ = false;            // the last next() found no line
  std::uint64_t before_buffer_ = 0;  // bytes read before the buffer's
  std::uint64_t record_start_ = 0;
  std::uint64_t size_;
};

}  // namespace common
