// A block of output bytes: a buffer allocated once and filled from its start,
// whose bytes past the filled part are written in place and then taken in.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace common {

// The most characters of a record built in place (RecordWriter, RecordBuffer).
inline constexpr std::size_t kRecordRoom = 510;

class OutputBlock {
 public:
  OutputBlock() = default;
  // The bytes are left as they are: only the filled part is ever read.
  explicit OutputBlock(std::size_t capacity)
      : data_(new char[capacity]), end_(data_.get()), capacity_(capacity) {}
  // A block moved from is left without room.
  OutputBlock(OutputBlock&& other) noexcept
      : data_(std::move(other.data_)),
        end_(std::exchange(other.end_, nullptr)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  OutputBlock& operator=(OutputBlock&& other) noexcept {
    data_ = std::move(other.data_);
    end_ = std::exchange(other.end_, nullptr);
    capacity_ = std::exchange(other.capacity_, 0);
    return *this;
  }

  std::size_t capacity() const { return capacity_; }
  std::size_t size() const { return static_cast<std::size_t>(end_ - data_.get()); }
  bool empty() const { return end_ == data_.get(); }
  std::string_view view() const { return {data_.get(), size()}; }

  // Where the next bytes go, and the end of the block's room.
  char* end() { return end_; }
  const char* room_end() const { return data_.get() + capacity_; }
  // Takes in the bytes written up to `end` (between end() and room_end()).
  void set_end(char* end) { end_ = end; }
  void clear() { end_ = data_.get(); }

 private:
  std::unique_ptr<char[]> data_;
  char* end_ = nullptr;
  std::size_t capacity_ = 0;
};

// Records built in memory, each ended by CR LF, for a writer to take whole
// later (RecordWriter::write_records). Built in place as in a RecordWriter:
// write a record's text (at most kRecordRoom characters) from room(), then
// call end_record with its end. Keeps its room when cleared.
class RecordBuffer {
 public:
  char* room() {
    if (static_cast<std::size_t>(block_.room_end() - block_.end()) < kRecordRoom + 2) grow(0);
    return block_.end();
  }
  void end_record(char* end) {
    end[0] = '\r';
    end[1] = '\n';
    block_.set_end(end + 2);
  }
  void write(std::string_view record) {
    if (static_cast<std::size_t>(block_.room_end() - block_.end()) < record.size() + 2)
      grow(record.size() + 2);
    char* at = block_.end();
    if (!record.empty()) std::memcpy(at, record.data(), record.size());
    end_record(at + record.size());
  }
  std::string_view view() const { return block_.view(); }
  bool empty() const { return block_.capacity() == 0 || block_.empty(); }
  // Room for `bytes` in all, so that filling that much allocates nothing.
  void reserve(std::size_t bytes) {
    const std::size_t held = empty() ? 0 : block_.size();
    if (block_.capacity() < bytes + kRecordRoom + 2) grow(bytes + kRecordRoom + 2 - held);
  }
  void clear() {
    if (block_.capacity() > 0) block_.clear();
  }

 private:
  // Room for `record` more bytes as well as a record built in place.
  void grow(std::size_t record) {
    const std::size_t held = block_.capacity() == 0 ? 0 : block_.size();
    const std::size_t needed = held + std::max(record, kRecordRoom + 2);
    OutputBlock larger(std::max({needed, 2 * block_.capacity(), std::size_t{4096}}));
    if (held > 0) std::memcpy(larger.end(), block_.view().data(), held);
    larger.set_end(larger.end() + held);
    block_ = std::move(larger);
  }
  OutputBlock block_;
};

}  // namespace common
