// An index from fixed-length names to values (table positions by default) in
// which the first entry of a name wins: tables keep duplicate names, and a
// lookup gives the value recorded for the earliest of them, at a cost that
// does not depend on the size of the table.
//
// The index is one flat array of slots, each holding a name and its value,
// probed linearly from the slot the name's hash picks; the array is at most
// half full, so a lookup usually reads one slot, in one cache line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "common/fixed_text.h"

namespace common {

template <std::size_t N, typename Value = int>
class FirstMatchIndex {
 public:
  // Makes room for `entries` names without growing on the way.
  void reserve(std::size_t entries) {
    std::size_t capacity = kMinCapacity;
    while (capacity < 2 * entries) capacity *= 2;
    if (capacity > slots_.size()) rebuild(capacity);
  }

  // Records that `key` stands for `value`, unless an earlier entry of the key
  // was recorded already. Returns the value the key now finds.
  Value insert(const FixedText<N>& key, const Value& value) {
    if (2 * (count_ + 1) > slots_.size())
      rebuild(slots_.empty() ? kMinCapacity : 2 * slots_.size());
    Slot& slot = probe(key);
    if (!slot.used) {
      slot.key = key;
      slot.used = true;
      slot.value = value;
      ++count_;
    }
    return slot.value;
  }

  // The value of the first entry recorded for `key`, or none.
  std::optional<Value> find(const FixedText<N>& key) const {
    if (slots_.empty()) return std::nullopt;
    const Slot& slot = probe(key);
    if (!slot.used) return std::nullopt;
    return slot.value;
  }

  // Calls f(value&) on the value of every name recorded, in no set order.
  template <typename F>
  void update_values(F f) {
    for (Slot& slot : slots_)
      if (slot.used) f(slot.value);
  }

 private:
  static constexpr std::size_t kMinCapacity = 16;

  struct Slot {
    FixedText<N> key;
    bool used = false;
    Value value{};
  };

  // The name's 64 bits, folded from its characters eight at a time.
  static std::uint64_t hash(const FixedText<N>& key) {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
    std::uint64_t h = N;
    std::size_t i = 0;
    for (; i + 8 <= N; i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, key.data() + i, 8);
      h = (h ^ word) * kMultiplier;
      h ^= h >> 29;
    }
    if (i < N) {
      std::uint64_t word = 0;
      std::memcpy(&word, key.data() + i, N - i);
      h = (h ^ word) * kMultiplier;
      h ^= h >> 29;
    }
    return h * kMultiplier;
  }

  // The slot that holds `key`, or the empty slot where it would go.
  Slot& probe(const FixedText<N>& key) {
    return const_cast<Slot&>(static_cast<const FirstMatchIndex*>(this)->probe(key));
  }
  const Slot& probe(const FixedText<N>& key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = static_cast<std::size_t>(hash(key) >> shift_) & mask;
    for (;;) {
      const Slot& slot = slots_[i];
      if (!slot.used || slot.key == key) return slot;
      i = (i + 1) & mask;
    }
  }

  // Moves every name into a new array of `capacity` slots (a power of two).
  void rebuild(std::size_t capacity) {
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    shift_ = 64;
    for (std::size_t c = capacity; c > 1; c /= 2) --shift_;
    for (const Slot& slot : old) {
      if (slot.used) probe(slot.key) = slot;
    }
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  unsigned shift_ = 64;  // the hash's top bits pick the home slot
};

}  // namespace common
