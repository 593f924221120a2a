/*
 * Turns painted art into SDL textures and a table of regions looked up by name. Build paints the
 * pictures on worker threads, then packs and uploads them on the calling thread. Most small
 * pictures share pages; those too big for a page, and large ones without transparency, get a
 * texture each. Destroy the atlas before its renderer, which would otherwise free the textures
 * first.
 */
#include "engine/TextureAtlas.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "engine/Log.h"

namespace engine {
namespace {

constexpr int kGutter = 2;

struct Painted {
  const SpriteArt* art;
  int w, h;
  std::vector<uint8_t> rgba;
  int page = -1, x = 0, y = 0;
  bool opaque = false;
};

// Worker t takes pictures t, t + workers and so on: of 8 workers, number 3 paints 3, 11, 19. Each
// slot of the presized result has one writer, so no lock is needed, but paint functions run at the
// same time and must not share unguarded state.
std::vector<Painted> PaintAll(const std::vector<SpriteArt>& art) {
  std::vector<Painted> out(art.size());
  // hardware_concurrency() may return 0, which the clamp turns into one worker.
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < workers; ++t) {
    pool.emplace_back([&, t] {
      for (size_t i = t; i < art.size(); i += workers) {
        PixelImage img(art[i].width, art[i].height, art[i].density);
        if (art[i].paint) art[i].paint(img);
        out[i] = {&art[i], img.width(), img.height(), img.ToRgba()};
        // Only pictures of at least 65536 pixels are tested; the scan ends at the first alpha
        // below 255.
        if (out[i].w * out[i].h >= 256 * 256) {
          out[i].opaque = true;
          for (size_t a = 3; a < out[i].rgba.size() && out[i].opaque; a += 4)
            out[i].opaque = out[i].rgba[a] == 255;
        }
      }
    });
  }
  for (auto& th : pool) th.join();
  return out;
}

// Copies an image into a page with its edge pixels repeated into the gutter,
// so linear filtering at the border never picks up a neighbour.
void Blit(std::vector<uint8_t>& page, int pageW, const Painted& p) {
  // Goes one pixel beyond each edge. Positions start at kGutter, so -1 still lies inside the page.
  for (int y = -1; y <= p.h; ++y) {
    const int sy = std::clamp(y, 0, p.h - 1);
    for (int x = -1; x <= p.w; ++x) {
      const int sx = std::clamp(x, 0, p.w - 1);
      std::memcpy(&page[(static_cast<size_t>(p.y + y) * pageW + static_cast<size_t>(p.x + x)) * 4],
                  &p.rgba[(static_cast<size_t>(sy) * p.w + static_cast<size_t>(sx)) * 4], 4);
    }
  }
}

SDL_Texture* Upload(SDL_Renderer* renderer, int w, int h, const uint8_t* rgba) {
  SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!tex) return nullptr;
  // The pitch is in bytes: four per pixel, rows tightly packed.
  SDL_UpdateTexture(tex, nullptr, rgba, w * 4);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  return tex;
}

}  // namespace

std::unique_ptr<TextureAtlas> TextureAtlas::Build(SDL_Renderer* renderer, const std::vector<SpriteArt>& art) {
  std::unique_ptr<TextureAtlas> atlas(new TextureAtlas());
  std::vector<Painted> painted = PaintAll(art);

  // Shelf packing, tallest first.
  std::vector<Painted*> order;
  for (auto& p : painted) order.push_back(&p);
  // On each shelf the first picture is the tallest, so later ones waste little height. The stable
  // sort keeps equal heights in art order.
  std::stable_sort(order.begin(), order.end(),
                   [](const Painted* a, const Painted* b) { return a->h > b->h; });
  const int limit = kPageSize - 2 * kGutter;
  int pages = 0, shelfX = 0, shelfY = 0, shelfH = 0;
  std::vector<Painted*> own;
  for (Painted* p : order) {
    if (p->w > limit || p->h > limit || p->opaque) {
      own.push_back(p);
      continue;
    }
    if (pages == 0) pages = 1;
    // Each picture takes its width plus a gutter on both sides: one 100 wide at shelfX 0 sits at x
    // = 2, and the next slot starts at 104. A full row opens a new shelf below.
    if (shelfX + p->w + 2 * kGutter > kPageSize) shelfX = 0, shelfY += shelfH, shelfH = 0;
    if (shelfY + p->h + 2 * kGutter > kPageSize) ++pages, shelfX = shelfY = shelfH = 0;
    p->page = pages - 1;
    p->x = shelfX + kGutter;
    p->y = shelfY + kGutter;
    shelfX += p->w + 2 * kGutter;
    shelfH = std::max(shelfH, p->h + 2 * kGutter);
  }

  for (int page = 0; page < pages; ++page) {
    // Pages past the first are only as tall as they need to be.
    int used = 0;
    for (const Painted* p : order)
      if (p->page == page) used = std::max(used, p->y + p->h + kGutter);
    // Every page but the last has full height; the last, even when it is the only one, ends at its
    // lowest picture plus the gutter.
    const int h = page + 1 < pages ? kPageSize : used;
    std::vector<uint8_t> pixels(static_cast<size_t>(kPageSize) * static_cast<size_t>(h) * 4, 0);
    for (const Painted* p : order)
      if (p->page == page) Blit(pixels, kPageSize, *p);
    SDL_Texture* tex = Upload(renderer, kPageSize, h, pixels.data());
    if (!tex) {
      Log::Error(std::string("Art: a texture page cannot be made: ") + SDL_GetError());
      // The pictures of a failed page get no region, so Find returns null for them.
      continue;
    }
    atlas->textures_.push_back(tex);
    atlas->bytes_ += pixels.size();
    for (const Painted* p : order)
      if (p->page == page)
        atlas->regions_[p->art->name] = {tex, {p->x, p->y, p->w, p->h}, p->art->width, p->art->height};
  }
  for (const Painted* p : own) {
    SDL_Texture* tex = Upload(renderer, p->w, p->h, p->rgba.data());
    if (!tex) {
      Log::Error("Art: the texture of " + p->art->name + " cannot be made: " + SDL_GetError());
      continue;
    }
    atlas->textures_.push_back(tex);
    atlas->bytes_ += p->rgba.size();
    atlas->regions_[p->art->name] = {tex, {0, 0, p->w, p->h}, p->art->width, p->art->height, p->opaque};
  }
  return atlas;
}

TextureAtlas::~TextureAtlas() {
  for (SDL_Texture* t : textures_) SDL_DestroyTexture(t);
}

const AtlasRegion* TextureAtlas::Find(const std::string& name) const {
  auto it = regions_.find(name);
  return it == regions_.end() ? nullptr : &it->second;
}

}  // namespace engine
