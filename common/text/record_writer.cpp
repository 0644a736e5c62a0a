#include "common/text/record_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "common/system/platform.h"

namespace common {
namespace {

// Room past a full block for the record that fills it (built in place, with
// its CR LF).
constexpr std::size_t kBlockRoom = RecordWriter::kRecordRoom + 2;

// 0, or the errno value of a write that failed.
int write_or_error(std::FILE* f, std::string_view bytes, const std::string& path) {
  if (bytes.empty()) return 0;
  if (const int fault = io_fault(IoStep::kWrite, path); fault != 0) return fault;
  return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() ? 0 : errno;
}

}  // namespace

std::unique_ptr<RecordWriter> RecordWriter::create(const std::string& path) {
  std::FILE* f = open_file(path, "wb");
  if (f == nullptr) throw Failure::io("cannot create", path, std::strerror(errno));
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
  if (failed_ == 0) failed_ = write_or_error(file_, block_.view(), path_);
  if (std::fclose(file_) != 0 || failed_ != 0) leave_unnamed();
  take_name();
}

int RecordWriter::take_name() {
  if (temporary_.empty()) return 0;
  const int error = replace_file(temporary_, path_);
  // Forgotten only once renamed: a stop signal before that still removes it.
  // A file that could not be renamed stays, with what was written.
  forget_unfinished_file(unfinished_);
  unfinished_ = -1;
  temporary_.clear();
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
  if (failed_ != 0) throw Failure::io("cannot write", path_, std::strerror(failed_));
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
  if (failed_ != 0) throw Failure::io("cannot write", path_, std::strerror(failed_));
  if (records.size() >= RecordWriter::kBlockSize) {
    // What the block holds, then the records from where they are.
    failed_ = put(block_.view());
    if (failed_ == 0) block_.clear();
    if (failed_ == 0) failed_ = put(records);
    if (failed_ != 0) throw Failure::io("cannot write", path_, std::strerror(failed_));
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
  close_unnamed();
  name();
}

void RecordWriter::close_unnamed() {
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
  closed_ = io_fault(IoStep::kClose, path_);
  if (std::fclose(f) != 0 && closed_ == 0) closed_ = errno;
  // A file whose bytes may not all have reached it never takes its name.
  if (failed_ != 0 || closed_ != 0) leave_unnamed();
  if (failed_ != 0) throw Failure::io("cannot write", path_, std::strerror(failed_));
  if (closed_ != 0) throw Failure::io("cannot close", path_, std::strerror(closed_));
}

void RecordWriter::name() {
  if (file_ != nullptr || failed_ != 0 || closed_ != 0) return;
  const std::string temporary = temporary_;
  if (const int renamed = take_name(); renamed != 0)
    throw Failure::io("cannot rename", temporary + " to " + path_, reason_for_code(renamed));
}

void RecordWriter::leave_unnamed() {
  if (temporary_.empty()) return;
  forget_unfinished_file(unfinished_);
  unfinished_ = -1;
  temporary_.clear();
}

}  // namespace common
