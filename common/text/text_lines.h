// Lines of a file held in memory: a part of a file copied whole by the line
// reader (LineReader::copy_lines, copy_past_line_beginning_with), so that
// another thread can read its records later, exactly as the reader would have
// handed them out.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "common/text/line_scan.h"

namespace common {

// A growing block of text that keeps kScanSlack cleared bytes after its
// end, so that line scans may look past it. It keeps its room when cleared.
class TextBuffer {
 public:
  TextBuffer() = default;
  TextBuffer(TextBuffer&&) noexcept = default;
  TextBuffer& operator=(TextBuffer&&) noexcept = default;

  const char* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {data_.get(), size_}; }
  std::size_t capacity() const { return capacity_; }

  void clear() { truncate(0); }
  // Keeps the first n bytes (n at most size()).
  void truncate(std::size_t n) {
    size_ = n;
    if (data_) std::memset(data_.get() + size_, 0, kScanSlack);
  }
  void append(const char* bytes, std::size_t n) {
    reserve(size_ + n);
    if (n > 0) std::memcpy(data_.get() + size_, bytes, n);
    size_ += n;
    std::memset(data_.get() + size_, 0, kScanSlack);
  }
  void append(std::string_view text) { append(text.data(), text.size()); }
  // One record after those in the text, ended by a line feed; an empty
  // record after a CR is ended by CR LF, since the line feed alone would
  // read as the end of that CR's record.
  void append_line(std::string_view line) {
    reserve(size_ + line.size() + 2);
    if (line.empty() && size_ > 0 && data_[size_ - 1] == '\r') data_[size_++] = '\r';
    if (!line.empty()) std::memcpy(data_.get() + size_, line.data(), line.size());
    size_ += line.size();
    data_[size_++] = '\n';
    std::memset(data_.get() + size_, 0, kScanSlack);
  }
  // Room for `n` bytes of text (and the slack after them).
  void reserve(std::size_t n) {
    if (n <= capacity_ && data_) return;
    const std::size_t capacity = std::max({n, 2 * capacity_, std::size_t{4096}});
    std::unique_ptr<char[]> larger(new char[capacity + kScanSlack]);
    if (size_ > 0) std::memcpy(larger.get(), data_.get(), size_);
    std::memset(larger.get() + size_, 0, kScanSlack);
    data_ = std::move(larger);
    capacity_ = capacity;
  }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Reads the records of a text in memory as LineReader reads a file: a record
// ends at LF, at CR LF or at a CR not followed by LF (the terminator is not
// part of it), a last line without terminator is still a record, and records
// are cut to the width asked for. The text must have kScanSlack readable
// bytes after its end (a TextBuffer has).
class TextLines {
 public:
  explicit TextLines(std::string_view text) : pos_(text.data()), end_(text.data() + text.size()) {}
  explicit TextLines(const TextBuffer& text) : TextLines(text.view()) {}

  bool next_view(std::string_view& line, std::size_t max_width) {
    if (pos_ == end_) return false;
    const char* const p = line_end(pos_, end_);
    line = std::string_view(pos_, std::min(static_cast<std::size_t>(p - pos_), max_width));
    ++line_number_;
    pos_ = p;
    if (p < end_) {
      ++pos_;
      if (*p == '\r' && pos_ < end_ && *pos_ == '\n') ++pos_;
    }
    return true;
  }
  // Records returned so far.
  std::size_t line_number() const { return line_number_; }

 private:
  const char* pos_;
  const char* end_;
  std::size_t line_number_ = 0;
};

}  // namespace common
