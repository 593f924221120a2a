// Texture parts drawn at another size than their own, resampled once into a
// picture of the size they are shown at and then copied pixel for pixel. On
// the software renderer a resampling copy is several times dearer than a
// plain one, and a plain copy can be clipped anywhere without moving which
// texture pixel lands where, which drawing only what changed relies on.
// Tinted copies (a colour or alpha other than white) get a picture with the
// tint already in it, so the renderer blends a plain picture instead of
// taking its several times slower tinting path for every pixel drawn.
// A fade changes only the alpha, every frame: there the picture at its shown
// size is made once and kept with its pixels, and each frame's faded one is
// those pixels with their alpha scaled as the renderer scales it, written
// straight into the picture instead of taking the renderer's tinting path.
// Pictures not drawn for a while are dropped, and soon those drawn only in
// the frame they were made (the tint of a fade changes every frame); a
// picture dropped is kept a frame or two for the next one of its size, so a
// fade does not allocate (and fault in) a new picture every frame.
#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace engine {

class ScaledPictures {
 public:
  // Frames a picture stays without being drawn.
  static constexpr uint64_t kKeepFrames = 30;

  explicit ScaledPictures(SDL_Renderer* renderer);
  ~ScaledPictures();
  ScaledPictures(const ScaledPictures&) = delete;
  ScaledPictures& operator=(const ScaledPictures&) = delete;

  // `src` of `texture` resampled to `w` by `h` and tinted by `tint`, made now
  // when it is not kept yet; none when the renderer cannot make it. Switches
  // the render target while it makes one, and leaves the clip unset.
  SDL_Texture* Get(SDL_Texture* texture, uint64_t serial, const SDL_Rect& src, int w, int h,
                   SDL_Color tint = {255, 255, 255, 255});
  // ARGB pixels, `stride` pixels from a row to the next.
  struct PixelView {
    const uint32_t* pixels = nullptr;
    int stride = 0;
  };
  // The pixels of `src` of `texture` at `w` by `h`, tinted by `tint`, valid
  // as long as the picture is kept; none when they cannot be had. On the
  // software renderer they are the picture's own (its texture is a streaming
  // one, whose pixels that renderer hands over as they are); elsewhere a copy
  // read back once.
  std::optional<PixelView> Pixels(SDL_Texture* texture, uint64_t serial, const SDL_Rect& src, int w, int h,
                                  SDL_Color tint = {255, 255, 255, 255});
  void EndFrame();
  // Drops every picture (the renderer lost its targets).
  void Clear();

 private:
  using Key = std::tuple<SDL_Texture*, uint64_t, int, int, int, int, int, int, uint32_t>;
  // Every resampled or tinted copy drawn looks its picture up each frame.
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  static uint32_t TintBits(SDL_Color tint);
  struct Picture {
    SDL_Texture* texture = nullptr;
    uint64_t made = 0, lastUsed = 0;
    std::vector<uint32_t> pixels;  // ARGB, read back once a fade needs them, where they cannot be had in place
    bool inTarget = false;          // drawn into a target texture, whose pixels cannot be had in place
  };
  struct Spare {
    SDL_Texture* texture = nullptr;
    uint64_t dropped = 0;
  };
  // Frames a dropped picture waits to be made again into another.
  static constexpr uint64_t kSpareFrames = 2;
  SDL_Texture* Reuse(Uint32 format, int access, int w, int h);
  // The kept picture Get and Pixels hand out, made now when there is none
  // (pointers into the table stay valid while the picture is kept).
  Picture* Entry(SDL_Texture* texture, uint64_t serial, const SDL_Rect& src, int w, int h, SDL_Color tint);
  // `base` with every alpha times `alpha` / 255, into a picture of its own.
  SDL_Texture* Faded(const PixelView& base, int w, int h, Uint8 alpha);
  void Drop(SDL_Texture* texture);
  // `made` (a target) moved into a streaming texture of the same pixels;
  // none when that cannot be done.
  SDL_Texture* Streaming(SDL_Texture* made, Uint32 format, int w, int h);
  // A streaming picture of that size (a spare one where there is), locked
  // for writing; none when it cannot be had.
  SDL_Texture* Locked(Uint32 format, int w, int h, void** pixels, int* pitch);
  // A target's pixels read into `out` in `format`, the render target kept.
  bool ReadBack(SDL_Texture* picture, Uint32 format, void* out, int pitch);
  SDL_Renderer* renderer_;
  bool software_ = false;
  std::unordered_map<Key, Picture, KeyHash> pictures_;
  std::vector<Spare> spares_;
  uint64_t frame_ = 0;
};

}  // namespace engine
