// The cover search's table of the states it has met and what it learnt there,
// under a bound on its memory. A flat table (no node to allocate or chase a
// look-up) that doubles while it is small and, once at its bound, gives each
// new state the place of the deepest one it probes past: the state with the
// most blocks placed is the cheapest to search again. The sets of drops of
// the winnable states go round a ring of their own; a state whose set was
// written over is not known any more.
#pragma once
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

// How many winning sets complete a state: all of them when `exact`, else at
// least that many (the search stopped once it had found enough).
struct KnownState {
  uint64_t count = 0;
  bool exact = true;
};

// `Key` has `used` (the blocks placed, a bit each) and equality; `hash` of a
// key spreads it over 64 bits.
template <class Key, class Hash>
class StateMemo {
 public:
  // `words`: of a set of drops; `bytes`: the most the table and the ring may
  // take together.
  StateMemo(size_t words, size_t bytes)
      : words_(words),
        maxSlots_(std::max<size_t>(bytes * 2 / 3 / sizeof(Slot), kProbe)),
        maxSets_(std::max<size_t>(bytes / 3 / ((words + 1) * sizeof(uint64_t)), 1)) {
    slots_.resize(std::min<size_t>(maxSlots_, 1024));
  }

  // What is known of `key` into `known`, with the set of the drops of its
  // winning sets (when it has some) at `drops`; false when nothing is.
  bool Find(const Key& key, KnownState& known, const uint64_t*& drops) const {
    for (size_t i = Home(key), n = 0; n < kProbe; i = Next(i), ++n) {
      const Slot& s = slots_[i];
      if (!s.full) return false;
      if (!(s.key == key)) continue;
      known = {s.count, s.exact};
      if (s.count == 0) return true;
      const uint64_t* at = &sets_[(s.set % maxSets_) * (words_ + 1)];
      if (at[0] != s.set) return false;  // written over
      drops = at + 1;
      return true;
    }
    return false;
  }

  void Keep(const Key& key, const KnownState& known, const uint64_t* drops) {
    if (size_ * 2 >= slots_.size() && slots_.size() < maxSlots_) Grow();
    Slot& s = Place(key);
    s.key = key;
    s.count = known.count;
    s.exact = known.exact;
    if (known.count > 0) {
      s.set = written_++;
      const size_t at = (s.set % maxSets_) * (words_ + 1);
      if (sets_.size() <= at) sets_.resize(at + words_ + 1);
      sets_[at] = s.set;
      std::copy(drops, drops + words_, sets_.begin() + static_cast<std::ptrdiff_t>(at + 1));
    }
  }

 private:
  static constexpr size_t kProbe = 8;
  struct Slot {
    Key key{};
    uint64_t count = 0;
    uint64_t set = 0;  // its set of drops: the how-manieth written
    bool exact = false;
    bool full = false;
  };

  size_t Home(const Key& key) const {
    return static_cast<size_t>(static_cast<unsigned __int128>(Hash{}(key)) * slots_.size() >> 64);
  }
  size_t Next(size_t i) const { return i + 1 < slots_.size() ? i + 1 : 0; }
  // The slot for `key`: its own, a free one, or the deepest of those probed.
  Slot& Place(const Key& key) {
    Slot* deepest = nullptr;
    for (size_t i = Home(key), n = 0; n < kProbe; i = Next(i), ++n) {
      Slot& s = slots_[i];
      if (!s.full) {
        s.full = true;
        ++size_;
        return s;
      }
      if (s.key == key) return s;
      if (!deepest || std::popcount(s.key.used) > std::popcount(deepest->key.used)) deepest = &s;
    }
    return *deepest;
  }
  void Grow() {
    std::vector<Slot> old(std::min(slots_.size() * 2, maxSlots_));
    old.swap(slots_);
    size_ = 0;
    for (const Slot& s : old)
      if (s.full) Place(s.key) = s;
  }

  size_t words_;
  size_t maxSlots_, maxSets_;
  std::vector<Slot> slots_;
  size_t size_ = 0;
  std::vector<uint64_t> sets_;  // a set a state: what it was written as, then its words
  uint64_t written_ = 0;
};
