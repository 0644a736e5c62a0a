// A block of output bytes: a buffer allocated once and filled from its start,
// whose bytes past the filled part are written in place and then taken in.
// Blocks change hands between a RecordWriter and its BackgroundWriter by
// swapping, so neither copies the other's bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>

namespace common {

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

}  // namespace common
