// SHA-256 of a file's bytes, for the report's provenance: the hexadecimal
// digest that sha256sum prints for the same file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace report {

class Sha256 {
 public:
  Sha256();
  void add(std::string_view bytes);
  // The digest of everything added, as 64 lower-case hexadecimal digits.
  std::string hex();

 private:
  void block(const unsigned char* p);
  std::array<std::uint32_t, 8> h_;
  std::array<unsigned char, 64> pending_{};
  std::size_t pending_size_ = 0;
  std::uint64_t length_ = 0;
};

struct FileDigest {
  std::uint64_t size = 0;
  std::string sha256;  // empty when the file cannot be read
};

FileDigest digest_file(const std::string& path);

}  // namespace report
