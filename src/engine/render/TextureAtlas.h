// The game's textures: every piece of art painted at one scale and packed
// into a few large pages, so drawing never loads or uploads anything.
#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/render/SpriteArt.h"

namespace engine {

struct AtlasRegion {
  SDL_Texture* texture = nullptr;
  SDL_Rect rect{};
  float width = 0, height = 0;  // design pixels
  // Large pictures without a transparent pixel (backgrounds) get a texture of
  // their own and are copied without blending while they are not faded: far
  // cheaper on a software renderer.
  bool opaque = false;
};

// Art painted into pixels but not made into textures yet: painted on any
// thread, made into an atlas on the renderer's.
struct PaintedArt {
  struct Picture {
    std::string name;
    float width = 0, height = 0;  // design pixels
    int w = 0, h = 0;             // texture pixels
    std::vector<uint8_t> rgba;
    bool opaque = false;
  };
  std::vector<Picture> pictures;
};

class TextureAtlas {
 public:
  static constexpr int kPageSize = 2048;
  // Paints the art on up to eight threads at `scale` (see Build and Painters
  // in TextureAtlas.cpp).
  static PaintedArt Paint(const std::vector<SpriteArt>& art, float scale = 1);
  // Packs painted art and makes its textures; each picture's pixels are let
  // go once they are in a texture (pass a copy to keep them).
  static std::unique_ptr<TextureAtlas> Upload(SDL_Renderer* renderer, PaintedArt art);
  // The same, the pictures' pixels left as they are (art kept beside its
  // textures, for the cache): no copy of it made to be let go.
  static std::unique_ptr<TextureAtlas> UploadKeeping(SDL_Renderer* renderer, const PaintedArt& art);
  // Paints the art on all cores, then packs and uploads it. Art larger than a
  // page, and large opaque art, gets a texture of its own. `scale` is output
  // pixels per design pixel: art painted at the size it is shown is copied
  // without resampling, and takes a quarter of the memory in a half-size window.
  static std::unique_ptr<TextureAtlas> Build(SDL_Renderer* renderer, const std::vector<SpriteArt>& art,
                                             float scale = 1);
  ~TextureAtlas();
  TextureAtlas(const TextureAtlas&) = delete;
  TextureAtlas& operator=(const TextureAtlas&) = delete;

  const AtlasRegion* Find(const std::string& name) const;
  // The same, remembered in the sprite for the next frames.
  const AtlasRegion* Find(const Sprite& sprite) const;
  // The names asked for since the last ForgetMissing that the atlas lacks.
  const std::vector<std::string>& missing() const { return missing_; }
  void ForgetMissing() const { missing_.clear(); }
  size_t textureCount() const { return textures_.size(); }
  size_t textureBytes() const { return bytes_; }

 private:
  TextureAtlas() = default;
  // `letGo`, when given, is `pictures` itself: each picture's pixels go once in a texture.
  static std::unique_ptr<TextureAtlas> Upload(SDL_Renderer* renderer,
                                              const std::vector<PaintedArt::Picture>& pictures,
                                              std::vector<PaintedArt::Picture>* letGo);
  std::vector<SDL_Texture*> textures_;
  std::unordered_map<std::string, AtlasRegion> regions_;
  size_t bytes_ = 0;
  mutable std::vector<std::string> missing_;
  // Lives as long as this atlas: what sprites remember of it is checked against it.
  std::shared_ptr<const char> life_ = std::make_shared<const char>();
};

}  // namespace engine
