// A set of hold cells by their solver index: a fixed bit array, so a grid of
// any size the screen can show (up to kMaxTiles cells) is one value to copy,
// compare and hash.
#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>

class TileSet {
 public:
  static constexpr int kMaxTiles = 256;

  static TileSet First(int n) {  // cells 0 .. n-1
    TileSet s;
    for (int i = 0; i < n; ++i) s.Set(i);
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
  bool Meets(const TileSet& o) const {
    for (size_t i = 0; i < kWords; ++i)
      if (w_[i] & o.w_[i]) return true;
    return false;
  }
  bool Within(const TileSet& o) const {
    for (size_t i = 0; i < kWords; ++i)
      if (w_[i] & ~o.w_[i]) return false;
    return true;
  }
  TileSet operator&(const TileSet& o) const { return Each(o, [](uint64_t a, uint64_t b) { return a & b; }); }
  TileSet operator|(const TileSet& o) const { return Each(o, [](uint64_t a, uint64_t b) { return a | b; }); }
  TileSet Minus(const TileSet& o) const { return Each(o, [](uint64_t a, uint64_t b) { return a & ~b; }); }
  bool operator==(const TileSet&) const = default;
  size_t Hash() const {
    size_t h = 0;
    for (uint64_t w : w_) h = h * 1000003u ^ std::hash<uint64_t>{}(w);
    return h;
  }
  // Calls `f(t)` for every cell in the set, lowest first.
  template <class F>
  void ForEach(F&& f) const {
    for (size_t i = 0; i < kWords; ++i)
      for (uint64_t m = w_[i]; m; m &= m - 1) f(static_cast<int>(i * 64 + std::countr_zero(m)));
  }

 private:
  static constexpr size_t kWords = kMaxTiles / 64;
  template <class Op>
  TileSet Each(const TileSet& o, Op op) const {
    TileSet r;
    for (size_t i = 0; i < kWords; ++i) r.w_[i] = op(w_[i], o.w_[i]);
    return r;
  }
  std::array<uint64_t, kWords> w_{};
};
