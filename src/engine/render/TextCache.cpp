#include "engine/render/TextCache.h"

#include <vector>

#include "engine/core/Log.h"

namespace engine {

TextCache::~TextCache() {
  for (auto& [key, e] : entries_) SDL_DestroyTexture(e.texture);
  if (font_) TTF_CloseFont(font_);
  // Comes after TTF_CloseFont, because a font must not be closed once the library has shut down.
  if (TTF_WasInit()) TTF_Quit();
}

bool TextCache::Open(const std::string& path) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Log::Error(std::string("Text: the font system does not start: ") + TTF_GetError());
    return false;
  }
#ifndef __EMSCRIPTEN__
  // Glyphs are read from the font as text first needs them: from a mapping
  // that is a copy of memory, where through the file each was a seek and a
  // read (a tenth of the frame that first shows a popup's texts).
  fontFile_ = std::make_unique<MappedFile>(path, kMaxFontBytes, false);
  if (fontFile_->data())
    font_ = TTF_OpenFontRW(SDL_RWFromConstMem(fontFile_->data(), static_cast<int>(fontFile_->size())), 1, 32);
#endif
  if (!font_) {
    fontFile_.reset();
    font_ = TTF_OpenFont(path.c_str(), 32);
  }
  if (!font_) {
    Log::Error("Text: cannot open the font " + path + ": " + TTF_GetError());
    return false;
  }
  size_ = 32;
  return true;
}

void TextCache::SetSize(int pixelSize) {
  if (pixelSize != size_) {
    TTF_SetFontSize(font_, pixelSize);
    size_ = pixelSize;
  }
}

int TextCache::Measure(const std::string& text, int pixelSize) {
  if (!font_ || text.empty()) return 0;
  // Wrapping measures the same words every frame; laying them out is dear.
  std::string key = std::to_string(pixelSize) + '\n' + text;
  auto it = widths_.find(key);
  if (it == widths_.end()) {
    SetSize(pixelSize);
    int w = 0, h = 0;
    TTF_SizeUTF8(font_, text.c_str(), &w, &h);
    it = widths_.emplace(std::move(key), Width{w, 0}).first;
  }
  it->second.lastUsed = frame_;
  return it->second.width;
}

const TextCache::Entry* TextCache::Get(const std::string& text, int pixelSize) {
  if (!font_ || text.empty() || pixelSize <= 0) return nullptr;
  // The newline ends the number, so size 1 with "2a" and size 12 with "a" get different keys.
  std::string key = std::to_string(pixelSize) + '\n' + text;
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    SetSize(pixelSize);
    SDL_Surface* s = TTF_RenderUTF8_Blended(font_, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    Entry e;
    e.texture = SDL_CreateTextureFromSurface(renderer_, s);
    e.width = s->w;
    e.height = s->h;
    // Counts from 1, so text never carries the serial 0 that SpriteBatch passes for atlas
    // textures.
    e.serial = ++serials_;
    SDL_FreeSurface(s);
    // Failures are not stored, so the next call for this text tries again.
    if (!e.texture) return nullptr;
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    it = entries_.emplace(std::move(key), e).first;
  }
  it->second.lastUsed = frame_;
  return &it->second;
}

void TextCache::EndFrame() {
  ++frame_;
  // Sweeps every 60th frame: an entry last used at frame 10 survives the sweep at 180 (170 frames
  // idle) and goes at 240.
  if (frame_ % 60 != 0) return;
  std::vector<std::string> stale;
  for (auto& [key, e] : entries_)
    if (frame_ - e.lastUsed > 180) stale.push_back(key);
  // Erased in a second pass, since erasing inside the loop over entries_ would invalidate its
  // iterator.
  for (const auto& key : stale) {
    SDL_DestroyTexture(entries_[key].texture);
    entries_.erase(key);
  }
  std::erase_if(widths_, [&](const auto& w) { return frame_ - w.second.lastUsed > 180; });
}

}  // namespace engine
