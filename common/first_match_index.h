// An index from fixed-length names to table positions in which the first
// entry of a name wins: tables keep duplicate names, and a lookup gives the
// earliest of them, at a cost that does not depend on the size of the table.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "common/fixed_text.h"

namespace common {

template <std::size_t N>
class FirstMatchIndex {
 public:
  void reserve(std::size_t entries) { map_.reserve(entries); }

  // Records that `key` stands at `index`, unless an earlier entry of the key
  // was recorded already. Returns the index the key now finds.
  int insert(const FixedText<N>& key, int index) {
    return map_.try_emplace(key, index).first->second;
  }

  // The index of the first entry recorded for `key`, or none.
  std::optional<int> find(const FixedText<N>& key) const {
    const auto it = map_.find(key);
    if (it == map_.end()) return std::nullopt;
    return it->second;
  }

 private:
  struct Hash {
    std::size_t operator()(const FixedText<N>& key) const noexcept {
      return std::hash<std::string_view>{}(key.view());
    }
  };
  std::unordered_map<FixedText<N>, int, Hash> map_;
};

}  // namespace common
