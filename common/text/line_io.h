// Line-by-line reading and record writing of text files and the console.
//
// Reading: a record ends at LF, at CR LF, or at a CR not followed by LF; the
// terminator is not part of the record; a last line without terminator is
// still a record. Records longer than the reader's width are cut (the rest of
// the line is passed over).
// Writing: every record is followed by CR LF.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/system/failure.h"
#include "common/text/output_block.h"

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

// A file opened for writing from its first line (created when missing, emptied
// when it exists). Failures throw an I/O Failure.
//
// Records are gathered into blocks of 64 KB, written by the thread that
// writes the records (in a long run, a thread of its own). After a write that
// fails, nothing more is written to the file: every later write and the
// close report that failure again.
class RecordWriter {
 public:
  static std::unique_ptr<RecordWriter> create(const std::string& path);
  // Records kept in memory (text()) instead of written to the file `path`:
  // for the tests and fuzz targets of what writes them.
  static std::unique_ptr<RecordWriter> in_memory(std::string path);
  // What an in-memory writer holds once closed.
  const std::string& text() const { return text_; }
  // The same, for an output that must never be seen unfinished: it is written
  // under a temporary name beside it (the name, a dot, the process number and
  // ".part"), which close() (or the destructor) replaces by `path`, even
  // after a failed write, so that the file then holds what was written. Until
  // then an earlier file of that name stays as it was, and a stop signal
  // removes the temporary file (note_unfinished_file). Where renaming would
  // change more than the file's contents (a link, a read-only file, something
  // not a plain file), or where no temporary file can be made, the file is
  // written under its own name as create() does.
  static std::unique_ptr<RecordWriter> create_named_at_close(const std::string& path);
  ~RecordWriter();  // closes, ignoring errors; call close() to see them
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  void write(std::string_view record);  // appends CR LF
  // Whole records, each already ended by CR LF (a RecordBuffer's). Records
  // that fill a block or more are written from where they are, without a
  // copy.
  void write_records(std::string_view records);

  // The most characters of a record built in place.
  static constexpr std::size_t kRecordRoom = common::kRecordRoom;
  // A record built in place: write its text (at most kRecordRoom characters)
  // from room(), in the writer's own block, then call end_record with the
  // end of what was written; it appends CR LF.
  char* room() { return block_.end(); }
  void end_record(char* end) {
    end[0] = '\r';
    end[1] = '\n';
    block_.set_end(end + 2);
    if (block_.size() >= kBlockSize) flush_block();
  }

  // The records gathered before they are written.
  static constexpr std::size_t kBlockSize = 1 << 16;

  // Writes what is left and closes the file.
  void close();
  const std::string& path() const { return path_; }

 private:
  RecordWriter(std::FILE* file, std::string path);
  // Writes bytes to the file (or the text); 0 or the errno value of a failure.
  int put(std::string_view bytes);
  // Gives a file written under a temporary name its own: 0, or the code of
  // the failure (reason_for_code).
  int take_name();
  // Writes the block and makes room for the next.
  void flush_block();
  // A block of `capacity` bytes holding those not yet written.
  void grow_block(std::size_t capacity);
  std::FILE* file_;
  bool in_memory_ = false;  // records go to text_ until closed
  std::string text_;
  std::string path_;
  // The records not yet written. Its room past kBlockSize holds a record
  // and its CR LF: one that ends at or past kBlockSize flushes the block.
  OutputBlock block_;
  int failed_ = 0;         // the errno value of a write that failed
  std::string temporary_;  // the name written under until closed, or empty
  int unfinished_ = -1;    // its note_unfinished_file token
};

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
