// An index from fixed-length names to positions in a table, in which the
// first position of a name wins: tables keep duplicate names, and a lookup
// gives the earliest of them, at a cost that does not depend on the size of
// the table.
//
// The index holds positions only, two or four bytes a slot; the names stay in the
// table, which the index reads through the caller's `name_of(position)`
// (returning the name at that position). The slots form one flat array,
// probed linearly from the slot the name's hash picks; the array is at most
// half full, so a lookup usually compares one name. An index of a few
// thousand names takes a few pages of memory, which is what loading a table
// mostly costs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "common/text/fixed_text.h"

namespace common {

// `Capacity`: the most entries the table can hold; slots take two bytes
// when every position fits in them, else four.
template <std::size_t N, std::size_t Capacity = std::numeric_limits<std::int32_t>::max()>
class FirstMatchIndex {
  using Slot = std::conditional_t<(Capacity < std::numeric_limits<std::uint16_t>::max()),
                                  std::uint16_t, std::uint32_t>;

 public:
  // Makes room for `entries` names without growing on the way; call it
  // before the first insert.
  void reserve(std::size_t entries) {
    std::size_t capacity = kMinCapacity;
    while (capacity < 2 * entries) capacity *= 2;
    if (count_ == 0 && capacity > slots_.size()) allocate(capacity);
  }

  // Records that `key` stands at `position` of the table, unless an earlier
  // position of the key was recorded already. Returns the position the key
  // now finds. The table need not hold `key` at `position` yet: the index
  // reads the names of earlier positions only.
  template <typename NameOf>
  int insert(const FixedText<N>& key, int position, const NameOf& name_of) {
    if (2 * (count_ + 1) > slots_.size())
      rebuild(slots_.empty() ? kMinCapacity : 2 * slots_.size(), name_of);
    Slot& slot = slots_[probe(key, name_of)];
    if (slot == kEmpty) {
      slot = static_cast<Slot>(position + 1);
      ++count_;
    }
    return static_cast<int>(slot - 1);
  }

  // The first position recorded for `key`, or -1.
  template <typename NameOf>
  int find(const FixedText<N>& key, const NameOf& name_of) const {
    if (slots_.empty()) return -1;
    return static_cast<int>(slots_[probe(key, name_of)]) - 1;
  }

 private:
  static constexpr std::size_t kMinCapacity = 16;
  static constexpr Slot kEmpty = 0;  // a slot holds position + 1

  // The name's 64 bits: each eight characters multiplied by a constant of
  // their own and the products added, so that the multiplications do not
  // wait on each other. The top bits of a product depend on every bit of its
  // characters; the index uses the top bits.
  static std::uint64_t hash(const FixedText<N>& key) {
    constexpr std::uint64_t kMultipliers[] = {0x9E3779B97F4A7C15ULL, 0xC2B2AE3D27D4EB4FULL,
                                              0x165667B19E3779F9ULL, 0xD6E8FEB86659FD93ULL};
    std::uint64_t h = 0;
    std::size_t i = 0;
    for (; i + 8 <= N; i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, key.data() + i, 8);
      h += word * kMultipliers[(i / 8) % 4];
    }
    if (i < N) {
      std::uint64_t word = 0;
      std::memcpy(&word, key.data() + i, N - i);
      h += word * kMultipliers[(i / 8) % 4];
    }
    return h;
  }

  std::size_t home(const FixedText<N>& key) const {
    return static_cast<std::size_t>(hash(key) >> shift_) & (slots_.size() - 1);
  }

  // The slot that holds `key`, or the empty slot where it would go.
  template <typename NameOf>
  std::size_t probe(const FixedText<N>& key, const NameOf& name_of) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = home(key);
    for (;;) {
      const Slot slot = slots_[i];
      if (slot == kEmpty || name_of(static_cast<int>(slot - 1)) == key) return i;
      i = (i + 1) & mask;
    }
  }

  // Puts an empty array of `capacity` slots (a power of two) in place and
  // returns the one it replaces.
  std::vector<Slot> allocate(std::size_t capacity) {
    std::vector<Slot> old(capacity, kEmpty);
    old.swap(slots_);
    shift_ = 64;
    for (std::size_t c = capacity; c > 1; c /= 2) --shift_;
    return old;
  }

  // Moves every position into a new array of `capacity` slots (a power of
  // two). The names in the index differ, so each goes to the first empty slot
  // from its home.
  template <typename NameOf>
  void rebuild(std::size_t capacity, const NameOf& name_of) {
    std::vector<Slot> old = allocate(capacity);
    const std::size_t mask = capacity - 1;
    for (const Slot slot : old) {
      if (slot == kEmpty) continue;
      std::size_t i = home(name_of(static_cast<int>(slot - 1)));
      while (slots_[i] != kEmpty) i = (i + 1) & mask;
      slots_[i] = slot;
    }
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  unsigned shift_ = 64;  // the hash's top bits pick the home slot
};

}  // namespace common
