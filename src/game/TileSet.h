// A set of hold cells by their solver index: a fixed bit array, so a grid of
// any size the screen can show (up to kMaxTiles cells) is one value to copy,
// compare and hash. The searches run on the smallest width that holds the
// level's cells: one word for a grid of up to 64 (every shipped level).
#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>

template <size_t kWords>
class BasicTileSet {
 public:
  static constexpr int kMaxTiles = static_cast<int>(kWords * 64);

  BasicTileSet() = default;
  // The cells of a set of another width that are below this one's kMaxTiles.
  template <size_t kOther>
  explicit BasicTileSet(const BasicTileSet<kOther>& o) {
    for (size_t i = 0; i < kWords && i < kOther; ++i) w_[i] = o.word(i);
  }

  static BasicTileSet First(int n) {  // cells 0 .. n-1
    BasicTileSet s;
    for (int i = 0; i < n && i < kMaxTiles; ++i) s.Set(i);
    return s;
  }
  void Set(int t) { w_[t >> 6] |= 1ull << (t & 63); }
  void Clear(int t) { w_[t >> 6] &= ~(1ull << (t & 63)); }
  bool Has(int t) const { return w_[t >> 6] >> (t & 63) & 1; }
  bool Any() const {
    for (uint64_t w : w_)
      if (w) return true;
    return false;
  }
  int Count() const {
    int n = 0;
    for (uint64_t w : w_) n += std::popcount(w);
    return n;
  }
  bool Meets(const BasicTileSet& o) const {
    for (size_t i = 0; i < kWords; ++i)
      if (w_[i] & o.w_[i]) return true;
    return false;
  }
  bool Within(const BasicTileSet& o) const {
    for (size_t i = 0; i < kWords; ++i)
      if (w_[i] & ~o.w_[i]) return false;
    return true;
  }
  BasicTileSet operator&(const BasicTileSet& o) const {
    return Each(o, [](uint64_t a, uint64_t b) { return a & b; });
  }
  BasicTileSet operator|(const BasicTileSet& o) const {
    return Each(o, [](uint64_t a, uint64_t b) { return a | b; });
  }
  BasicTileSet Minus(const BasicTileSet& o) const {
    return Each(o, [](uint64_t a, uint64_t b) { return a & ~b; });
  }
  bool operator==(const BasicTileSet&) const = default;
  size_t Hash() const {
    size_t h = 0;
    for (uint64_t w : w_) h = h * 1000003u ^ std::hash<uint64_t>{}(w);
    return h;
  }
  uint64_t word(size_t i) const { return w_[i]; }
  // Calls `f(t)` for every cell in the set, lowest first.
  template <class F>
  void ForEach(F&& f) const {
    for (size_t i = 0; i < kWords; ++i)
      for (uint64_t m = w_[i]; m; m &= m - 1) f(static_cast<int>(i * 64 + std::countr_zero(m)));
  }

 private:
  template <class Op>
  BasicTileSet Each(const BasicTileSet& o, Op op) const {
    BasicTileSet r;
    for (size_t i = 0; i < kWords; ++i) r.w_[i] = op(w_[i], o.w_[i]);
    return r;
  }
  std::array<uint64_t, kWords> w_{};
};

using TileSet = BasicTileSet<4>;
using SmallTileSet = BasicTileSet<1>;
