// Record writing of text files: every record is followed by CR LF.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "common/system/failure.h"
#include "common/text/output_block.h"

namespace common {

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
  // ".part"), which close() (or the destructor) replaces by `path`. A file
  // whose write or close failed keeps the temporary name, holding what was
  // written, and so does one closed by close_unnamed(). Until it is renamed
  // an earlier file of that name stays as it was, and a stop signal removes
  // the temporary file (note_unfinished_file). Where renaming would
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

  // Writes what is left, closes the file and gives it its name (close_unnamed
  // then name()).
  void close();
  // Writes what is left and closes the file, leaving it under its temporary
  // name (if it has one): for an output of a run that has failed, or one that
  // must wait for another file's close before it is named.
  void close_unnamed();
  // Gives a file closed by close_unnamed its own name, unless its write or
  // close failed (then it keeps the temporary name).
  void name();
  // Leaves a file closed by close_unnamed under its temporary name for good
  // (name() then does nothing), which a stop signal no longer removes: it
  // holds what was written, for whoever looks into the failure.
  void leave_unnamed();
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
  int closed_ = 0;         // the errno value of a close that failed
};

}  // namespace common
