// Text drawn with the packaged font: each distinct string and size is
// rendered once, in white (tinted when drawn), and dropped after a few
// seconds without use, so changing labels never pile up textures. Widths
// measured for wrapping are kept the same way.
#pragma once
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/MappedFile.h"

namespace engine {

class TextCache {
 public:
  static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  explicit TextCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;
  // False, with the reason logged, when the font cannot be opened.
  bool Open(const std::string& path = kFontPath);

  struct Entry {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    uint64_t lastUsed = 0;
    // Never the same for two textures, though a freed texture's address may come back.
    uint64_t serial = 0;
  };
  // The texture of one line of text at a pixel size; none for empty text or without a font.
  const Entry* Get(const std::string& text, int pixelSize);
  // Width in pixels of a line at a size, for wrapping.
  int Measure(const std::string& text, int pixelSize);
  void EndFrame();

 private:
  void SetSize(int pixelSize);
  static constexpr uint64_t kMaxFontBytes = 64ull << 20;
  SDL_Renderer* renderer_;
  std::unique_ptr<MappedFile> fontFile_;  // the font's bytes, while the font is open
  TTF_Font* font_ = nullptr;
  int size_ = 0;
  uint64_t frame_ = 0;
  uint64_t serials_ = 0;
  std::unordered_map<std::string, Entry> entries_;
  struct Width {
    int width = 0;
    uint64_t lastUsed = 0;
  };
  std::unordered_map<std::string, Width> widths_;
};

}  // namespace engine
