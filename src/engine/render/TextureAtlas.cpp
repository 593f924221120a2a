#include "engine/render/TextureAtlas.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kGutter = 2;

using Picture = PaintedArt::Picture;

// Pictures are painted in bands of about this many pixels (a smaller one
// whole): each band's scratch picture holds 16 bytes a pixel.
constexpr int kBandPixels = 32 * 1024;

// Texture pixels per design pixel. Full-screen art (backgrounds) may ask for
// fewer pixels than the design's, but it is painted at least at the window's
// own size: then it is copied one to one, where stretching a whole screen
// costs a software renderer a good part of its frame.
float PaintDensity(const SpriteArt& art, float scale) {
  const bool fullScreen = art.width >= 1080 && art.height >= 1920;
  return (fullScreen ? std::max(art.density, 1.0f) : art.density) * scale;
}

// How many painters: on Linux one for each core this process may run on but
// two, left to the game's own thread and the display server (more only
// slowed the window's opening and the first frame beside them), at least two
// and at most eight; elsewhere one a core, at most eight.
unsigned Painters() {
  unsigned cores = std::thread::hardware_concurrency();
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) cores = static_cast<unsigned>(CPU_COUNT(&set));
  return std::clamp(cores > 2 ? cores - 2 : 2u, 2u, 8u);
#else
  return std::clamp(cores, 1u, 8u);
#endif
}

// Where a picture goes: a page and a place on it, or a texture of its own.
struct Placed {
  const Picture* p;
  Picture* letGo;  // the same picture, its pixels let go once in a texture; null: kept
  int page = -1, x = 0, y = 0;
};

}  // namespace

PaintedArt TextureAtlas::Paint(const std::vector<SpriteArt>& art, float scale) {
  PaintedArt painted;
  std::vector<Picture>& out = painted.pictures;
  out.resize(art.size());
  const unsigned workers = Painters();
  // Each picture is painted in bands of rows, so one large picture (the
  // loading screen's background, alone on the first frame) takes every
  // painter rather than one; each band runs the picture's code over its rows
  // only, which gives the same pixels as painting it whole. Bands of a fixed
  // size, not a picture's share of the painters: a background split in two
  // held two scratch pictures of 4 MB each at once, the start's peak.
  struct Band {
    size_t art;
    int firstRow, rows;
  };
  std::vector<Band> bands;
  for (size_t i = 0; i < art.size(); ++i) {
    const float density = PaintDensity(art[i], scale);
    Picture& p = out[i];
    p.name = art[i].name;
    p.width = art[i].width, p.height = art[i].height;
    p.w = PixelImage::PixelsFor(art[i].width, density), p.h = PixelImage::PixelsFor(art[i].height, density);
    p.rgba.resize(static_cast<size_t>(p.w) * static_cast<size_t>(p.h) * 4);
    const int count = std::clamp(p.w * p.h / kBandPixels, 1, std::max(p.h, 1));
    const int rows = (p.h + count - 1) / count;
    for (int row = 0; row < p.h; row += rows) bands.push_back({i, row, std::min(rows, p.h - row)});
  }
  std::atomic<size_t> next{0};
  auto paintBands = [&] {
    PixelImage::Scratch scratch;
    for (size_t b; (b = next.fetch_add(1)) < bands.size();) {
      const Band& band = bands[b];
      const SpriteArt& a = art[band.art];
      PixelImage img(a.width, a.height, PaintDensity(a, scale), band.firstRow, band.rows, &scratch);
      if (a.paint) a.paint(img);
      Picture& p = out[band.art];
      img.ToRgba(&p.rgba[static_cast<size_t>(band.firstRow) * static_cast<size_t>(p.w) * 4]);
    }
  };
  std::vector<std::thread> pool;
  const size_t threads = std::min<size_t>(workers, bands.size());
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(paintBands);
  paintBands();  // this thread paints too
  for (auto& th : pool) th.join();
  for (Picture& p : out) {
    if (p.w * p.h < 256 * 256) continue;
    p.opaque = true;
    for (size_t a = 3; a < p.rgba.size() && p.opaque; a += 4) p.opaque = p.rgba[a] == 255;
  }
  return painted;
}

namespace {

// Copies an image into a page `pitch` bytes a row with its edge pixels
// repeated into the gutter, so linear filtering at the border never picks up
// a neighbour; `swapRedBlue` writes ARGB (as 32-bit words) from its RGBA bytes.
void Blit(uint8_t* page, size_t pitch, const Placed& at, bool swapRedBlue) {
  const Picture& p = *at.p;
  for (int y = -1; y <= p.h; ++y) {
    const int sy = std::clamp(y, 0, p.h - 1);
    uint8_t* row = page + static_cast<size_t>(at.y + y) * pitch;
    for (int x = -1; x <= p.w; ++x) {
      const int sx = std::clamp(x, 0, p.w - 1);
      const uint8_t* from = &p.rgba[(static_cast<size_t>(sy) * p.w + static_cast<size_t>(sx)) * 4];
      uint8_t* to = row + static_cast<size_t>(at.x + x) * 4;
      if (swapRedBlue) {
        const uint32_t argb = static_cast<uint32_t>(from[3]) << 24 | static_cast<uint32_t>(from[0]) << 16 |
                              static_cast<uint32_t>(from[1]) << 8 | from[2];
        std::memcpy(to, &argb, 4);
      } else {
        std::memcpy(to, from, 4);
      }
    }
  }
}

// How textures are best kept on this renderer.
struct TextureFormat {
  Uint32 pixels = SDL_PIXELFORMAT_ABGR8888;
  Uint32 opaque = SDL_PIXELFORMAT_ABGR8888;  // for pictures without a transparent pixel
  SDL_ScaleMode scale = SDL_ScaleModeLinear;
  // The software renderer's textures are plain pictures in memory, locked
  // to be written and read (see MakeTexture).
  bool lockable = false;
};

TextureFormat FormatFor(SDL_Renderer* renderer) {
  TextureFormat f;
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return f;
  // The software renderer converts every pixel it copies from a texture in
  // another format than its screen's, and resamples smoothly only through
  // scratch pictures. The art is painted at the size it is shown, so the
  // nearest pixel looks the same there and costs nothing.
  if (info.flags & SDL_RENDERER_SOFTWARE) {
    f.scale = SDL_ScaleModeNearest;
    f.lockable = true;
    if (SDL_Window* window = SDL_RenderGetWindow(renderer)) {
      const Uint32 screen = SDL_GetWindowPixelFormat(window);
      if (screen == SDL_PIXELFORMAT_RGB888 || screen == SDL_PIXELFORMAT_ARGB8888) {
        f.pixels = SDL_PIXELFORMAT_ARGB8888;
        f.opaque = screen;  // then an opaque copy is a plain copy of rows
      }
    }
  }
  return f;
}

SDL_Texture* MakeTexture(SDL_Renderer* renderer, const TextureFormat& format, bool opaque, int w, int h,
                         const uint8_t* rgba) {
  const Uint32 pixels = opaque ? format.opaque : format.pixels;
  // On the software renderer a streaming texture is the same picture, and
  // locking it hands over its own pixels (no copy): the art is converted
  // straight into them, and the frame painter blends them straight into the
  // window; elsewhere streaming would keep a copy.
  SDL_Texture* tex = SDL_CreateTexture(
      renderer, pixels, format.lockable ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
  if (!tex) return nullptr;
  void* into = nullptr;
  int pitch = 0;
  if (format.lockable && SDL_LockTexture(tex, nullptr, &into, &pitch) == 0) {
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ABGR8888, rgba, w * 4, pixels, into, pitch);
    SDL_UnlockTexture(tex);
  } else if (pixels == SDL_PIXELFORMAT_ABGR8888) {
    SDL_UpdateTexture(tex, nullptr, rgba, w * 4);
  } else {
    std::vector<uint8_t> converted(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ABGR8888, rgba, w * 4, pixels, converted.data(), w * 4);
    SDL_UpdateTexture(tex, nullptr, converted.data(), w * 4);
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, format.scale);
  return tex;
}

// A page of the atlas, its pictures written by `fill` (pixels, bytes a row,
// and whether as ARGB): on the software renderer straight into the texture's
// own pixels, elsewhere into a picture handed over once (both start clear).
template <class Fill>
SDL_Texture* MakePage(SDL_Renderer* renderer, const TextureFormat& format, int h, const Fill& fill) {
  const size_t pitch = static_cast<size_t>(TextureAtlas::kPageSize) * 4;
  if (format.lockable && format.pixels == SDL_PIXELFORMAT_ARGB8888) {
    SDL_Texture* tex =
        SDL_CreateTexture(renderer, format.pixels, SDL_TEXTUREACCESS_STREAMING, TextureAtlas::kPageSize, h);
    void* into = nullptr;
    int intoPitch = 0;
    if (!tex || SDL_LockTexture(tex, nullptr, &into, &intoPitch) != 0) {
      if (tex) SDL_DestroyTexture(tex);
      return nullptr;
    }
    auto* rows = static_cast<uint8_t*>(into);
    for (int y = 0; y < h; ++y) std::memset(rows + static_cast<size_t>(y) * intoPitch, 0, pitch);
    fill(rows, static_cast<size_t>(intoPitch), true);
    SDL_UnlockTexture(tex);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, format.scale);
    return tex;
  }
  std::vector<uint8_t> pixels(pitch * static_cast<size_t>(h), 0);
  fill(pixels.data(), pitch, false);
  return MakeTexture(renderer, format, false, TextureAtlas::kPageSize, h, pixels.data());
}

// A picture's pixels are in its texture now: they need not stay in memory beside it.
void Release(const Placed& at) {
  if (at.letGo) std::vector<uint8_t>().swap(at.letGo->rgba);
}

}  // namespace

std::unique_ptr<TextureAtlas> TextureAtlas::Build(SDL_Renderer* renderer, const std::vector<SpriteArt>& art,
                                                  float scale) {
  return Upload(renderer, Paint(art, scale));
}

std::unique_ptr<TextureAtlas> TextureAtlas::Upload(SDL_Renderer* renderer, PaintedArt painted) {
  return Upload(renderer, painted.pictures, &painted.pictures);
}

std::unique_ptr<TextureAtlas> TextureAtlas::UploadKeeping(SDL_Renderer* renderer, const PaintedArt& painted) {
  return Upload(renderer, painted.pictures, nullptr);
}

std::unique_ptr<TextureAtlas> TextureAtlas::Upload(SDL_Renderer* renderer,
                                                   const std::vector<Picture>& pictures,
                                                   std::vector<Picture>* letGo) {
  std::unique_ptr<TextureAtlas> atlas(new TextureAtlas());
  const TextureFormat format = FormatFor(renderer);

  // Shelf packing, tallest first.
  std::vector<Placed> placed;
  for (size_t i = 0; i < pictures.size(); ++i)
    placed.push_back({&pictures[i], letGo ? &(*letGo)[i] : nullptr});
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.p->h > b.p->h; });
  std::vector<Placed*> order;
  for (Placed& p : placed) order.push_back(&p);
  const int limit = kPageSize - 2 * kGutter;
  int pages = 0, shelfX = 0, shelfY = 0, shelfH = 0;
  std::vector<Placed*> own;
  for (Placed* at : order) {
    const Picture* p = at->p;
    if (p->w > limit || p->h > limit || p->opaque) {
      own.push_back(at);
      continue;
    }
    if (pages == 0) pages = 1;
    if (shelfX + p->w + 2 * kGutter > kPageSize) shelfX = 0, shelfY += shelfH, shelfH = 0;
    if (shelfY + p->h + 2 * kGutter > kPageSize) ++pages, shelfX = shelfY = shelfH = 0;
    at->page = pages - 1;
    at->x = shelfX + kGutter;
    at->y = shelfY + kGutter;
    shelfX += p->w + 2 * kGutter;
    shelfH = std::max(shelfH, p->h + 2 * kGutter);
  }

  for (int page = 0; page < pages; ++page) {
    // Pages past the first are only as tall as they need to be.
    int used = 0;
    for (const Placed* at : order)
      if (at->page == page) used = std::max(used, at->y + at->p->h + kGutter);
    const int h = page + 1 < pages ? kPageSize : used;
    const size_t bytes = static_cast<size_t>(kPageSize) * static_cast<size_t>(h) * 4;
    // Each picture's pixels go as soon as they are on the page, not once
    // the page is made: the page and all its pictures were held at once.
    SDL_Texture* tex = MakePage(renderer, format, h, [&](uint8_t* pixels, size_t pitch, bool argb) {
      for (const Placed* at : order)
        if (at->page == page) {
          Blit(pixels, pitch, *at, argb);
          Release(*at);
        }
    });
    if (!tex) {
      Log::Error(std::string("Art: a texture page cannot be made: ") + SDL_GetError());
      continue;
    }
    atlas->textures_.push_back(tex);
    atlas->bytes_ += bytes;
    for (const Placed* at : order)
      if (at->page == page)
        atlas->regions_[at->p->name] = {tex, {at->x, at->y, at->p->w, at->p->h}, at->p->width, at->p->height};
  }
  for (const Placed* at : own) {
    const Picture* p = at->p;
    SDL_Texture* tex = MakeTexture(renderer, format, p->opaque, p->w, p->h, p->rgba.data());
    if (!tex) {
      Log::Error("Art: the texture of " + p->name + " cannot be made: " + SDL_GetError());
      continue;
    }
    atlas->textures_.push_back(tex);
    atlas->bytes_ += p->rgba.size();
    atlas->regions_[p->name] = {tex, {0, 0, p->w, p->h}, p->width, p->height, p->opaque};
    Release(*at);
  }
  return atlas;
}

TextureAtlas::~TextureAtlas() {
  for (SDL_Texture* t : textures_) SDL_DestroyTexture(t);
}

const AtlasRegion* TextureAtlas::Find(const std::string& name) const {
  auto it = regions_.find(name);
  if (it != regions_.end()) return &it->second;
  if (std::find(missing_.begin(), missing_.end(), name) == missing_.end()) missing_.push_back(name);
  return nullptr;
}

const AtlasRegion* TextureAtlas::Find(const Sprite& sprite) const {
  Sprite::Found& found = sprite.found;
  // The same owner as this atlas: its control block lives while `found` holds it, so never another's.
  const bool ours = !found.owner.owner_before(life_) && !life_.owner_before(found.owner);
  if (found.art && ours && found.name == sprite.name) return static_cast<const AtlasRegion*>(found.art);
  const AtlasRegion* region = Find(sprite.name);
  if (region) found = {life_, sprite.name, region};
  return region;
}

}  // namespace engine
