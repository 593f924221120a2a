#include "engine/render/FramePainter.h"

#include <algorithm>
#include <cstring>

#include "engine/render/ScreenBlend.h"
#include "engine/render/TurnedQuad.h"
#include "engine/render/WideLoops.h"

namespace engine {
namespace {

bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

// Overlapping or side by side: one region draws both for less.
bool Touch(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

// The whole pixels the software renderer fills or copies a float rectangle to.
SDL_Rect Drawn(const SDL_FRect& r) {
  return {static_cast<int>(r.x), static_cast<int>(r.y), std::max(static_cast<int>(r.w), 1),
          std::max(static_cast<int>(r.h), 1)};
}

// The renderer's blend of a colour `c` at alpha `a` over every pixel of an
// RGB888 picture: each channel becomes its value times (255 - a) / 255 plus
// the colour's times a / 255, each rounded down, as its own fill does
// (x / 255 as (x + 1 + x / 256) / 256, exact for x up to 255 * 255). Four
// pixels at a time, a channel in each 16-bit lane; the unused byte is 0.
using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Lanes16 = uint16_t __attribute__((vector_size(32)));
GAPFILL_WIDE_LOOP void Dim(const uint32_t* from, uint32_t* to, size_t count, SDL_Color c) {
  const auto inva = static_cast<uint16_t>(255u - c.a);
  const uint16_t mul[4] = {inva, inva, inva, 0};
  const uint16_t add[4] = {static_cast<uint16_t>(c.b * c.a / 255u), static_cast<uint16_t>(c.g * c.a / 255u),
                           static_cast<uint16_t>(c.r * c.a / 255u), 0};
  Lanes16 m{}, plus{};
  for (int i = 0; i < 16; ++i) {
    m[i] = mul[i & 3];
    plus[i] = add[i & 3];
  }
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    Bytes16 px;
    std::memcpy(&px, from + i, sizeof px);
    Lanes16 v = __builtin_convertvector(px, Lanes16) * m;
    v = ((v + 1 + (v >> 8)) >> 8) + plus;
    const Bytes16 out = __builtin_convertvector(v, Bytes16);
    std::memcpy(to + i, &out, sizeof out);
  }
  for (; i < count; ++i) {
    uint32_t p = 0;
    for (int k = 0; k < 3; ++k) {
      const uint32_t v = (from[i] >> (8 * k) & 255u) * inva;
      p |= (((v + 1 + (v >> 8)) >> 8) + add[k]) << (8 * k);
    }
    to[i] = p;
  }
}

// Whether `c` is a colour blended over every pixel of the screen (a dim).
bool DimsScreen(const DrawCommand& c, const SDL_Rect& screen) {
  if (c.kind != DrawCommand::Kind::Fill || c.blend != SDL_BLENDMODE_BLEND) return false;
  const SDL_Rect drawn = Drawn(c.dst);
  SDL_Rect filled;
  return SDL_IntersectRect(&drawn, &c.clip, &filled) && Contains(filled, screen);
}

// The first dim over the whole screen in `list`, 0 for none.
size_t FindDim(const DrawList& list, const SDL_Rect& screen) {
  for (size_t i = 1; i < list.size(); ++i)
    if (DimsScreen(list.commands()[i], screen)) return i;
  return 0;
}

// Whether the first `count` commands paint every pixel themselves (an
// unblended picture or fill over the whole screen), as a scene drawn on a
// picture that starts from nothing must.
bool Covered(const DrawList& list, size_t count, const SDL_Rect& screen) {
  for (size_t i = 0; i < count; ++i) {
    const DrawCommand& c = list.commands()[i];
    const SDL_Rect drawn = Drawn(c.dst);
    SDL_Rect painted;
    if (c.kind != DrawCommand::Kind::Geometry && c.blend == SDL_BLENDMODE_NONE &&
        SDL_IntersectRect(&c.clip, &drawn, &painted) && Contains(painted, screen))
      return true;
  }
  return false;
}

GAPFILL_WIDE_LOOP void FadeRow(const uint32_t* from, uint32_t* to, size_t count, uint32_t k) {
  for (size_t i = 0; i < count; ++i) to[i] = FadeOver(from[i], to[i], k);
}

// Whether this renderer blends a faded picture exactly as FadeOver does (its
// blending path depends on the processor): every alpha, a spread of colours
// over a spread of backgrounds, tried once.
bool BlendsAsFadeOver() {
  static const bool same = [] {
    constexpr int kW = 256, kH = 32;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    SDL_Texture* picture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                        SDL_TEXTUREACCESS_STREAMING, kW, kH)
                                    : nullptr;
    bool ok = picture != nullptr;
    std::vector<uint32_t> src(kW * kH), dst(kW * kH);
    for (uint32_t y = 0; y < kH; ++y)
      for (uint32_t x = 0; x < kW; ++x) {
        const uint32_t v = (y * 37 + x * 11) & 255u, w = (y * 101 + x * 3 + 17) & 255u;
        src[y * kW + x] = x << 24 | v << 16 | (255 - v) << 8 | (v * 7 & 255u);
        dst[y * kW + x] = w << 16 | (w * 13 & 255u) << 8 | (255 - w);
      }
    if (ok) ok = SDL_UpdateTexture(picture, nullptr, src.data(), kW * 4) == 0 &&
                 SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND) == 0;
    if (ok) {
      for (int y = 0; y < kH; ++y)
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch,
                    dst.data() + y * kW, kW * 4);
      ok = SDL_RenderCopy(renderer, picture, nullptr, nullptr) == 0 && SDL_RenderFlush(renderer) == 0;
    }
    for (int y = 0; ok && y < kH; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                          static_cast<ptrdiff_t>(y) * surface->pitch);
      for (int x = 0; x < kW; ++x)
        ok &= (row[x] & 0xffffffu) == (FadeOver(src[y * kW + x], dst[y * kW + x], 255) & 0xffffffu);
    }
    if (picture) SDL_DestroyTexture(picture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    return ok;
  }();
  return same;
}

int64_t Pixels(const std::vector<SDL_Rect>& regions) {
  int64_t n = 0;
  for (const SDL_Rect& r : regions) n += static_cast<int64_t>(r.w) * r.h;
  return n;
}

uint32_t DimKey(SDL_Color c) {
  return 1u << 31 | static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 |
         static_cast<uint32_t>(c.b) << 8 | c.a;
}

}  // namespace

FramePainter::~FramePainter() { DropScene(); }

void FramePainter::ReplayOverScreen(SDL_Renderer* renderer, const DrawList& list, size_t from, size_t to,
                                    bool& exact) {
  const SDL_Rect screen{0, 0, width_, height_};
  for (size_t i = from; i < to; ++i) {
    SDL_Rect clip;
    if (SDL_IntersectRect(&screen, &list.commands()[i].clip, &clip)) Draw(renderer, list, i, clip, scaled_.get(), exact);
  }
}

bool FramePainter::CopyOnScreen(SDL_Renderer* renderer, const DrawCommand& c, const SDL_Rect& clip) {
  if (c.kind != DrawCommand::Kind::Copy || c.blend != SDL_BLENDMODE_BLEND || c.resampled || c.color.r != 255 ||
      c.color.g != 255 || c.color.b != 255 || c.color.a != 255 || !Writable())
    return false;
  const SDL_Rect whole = Drawn(c.dst);  // where the renderer puts it
  SDL_Rect area;
  if (!SDL_IntersectRect(&whole, &clip, &area)) return true;  // nothing of it shows
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(c.texture, &c.src, &pixels, &pitch) != 0) return false;  // not a texture we can read
  SDL_RenderFlush(renderer);  // what the renderer still holds goes first
  for (int y = area.y; y < area.y + area.h; ++y) {
    const auto* from = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) +
                                                         static_cast<ptrdiff_t>(y - whole.y) * pitch) +
                       (area.x - whole.x);
    auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(output_->pixels) +
                                           static_cast<ptrdiff_t>(y) * output_->pitch) +
               area.x;
    FadeRow(from, to, static_cast<size_t>(area.w), 255);
  }
  SDL_UnlockTexture(c.texture);
  return true;
}

bool FramePainter::FillOnScreen(SDL_Renderer* renderer, const DrawCommand& c, const SDL_Rect& clip) {
  if (c.kind != DrawCommand::Kind::Fill || c.blend != SDL_BLENDMODE_BLEND || !Writable()) return false;
  const SDL_Rect drawn = Drawn(c.dst);
  SDL_Rect area;
  if (!SDL_IntersectRect(&drawn, &clip, &area)) return true;  // nothing of it shows
  SDL_RenderFlush(renderer);  // what the renderer still holds goes first
  for (int y = area.y; y < area.y + area.h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(output_->pixels) +
                                            static_cast<ptrdiff_t>(y) * output_->pitch) +
                area.x;
    Dim(row, row, static_cast<size_t>(area.w), c.color);
  }
  return true;
}

void FramePainter::Draw(SDL_Renderer* renderer, const DrawList& list, size_t i, const SDL_Rect& clip,
                        ScaledPictures* scaled, bool& exact) {
  const DrawCommand& c = list.commands()[i];
  if (CopyOnScreen(renderer, c, clip) || FillOnScreen(renderer, c, clip)) return;
  if (scaled && c.kind == DrawCommand::Kind::Geometry && c.blend == SDL_BLENDMODE_BLEND && Writable()) {
    int tw = 0, th = 0;
    SDL_QueryTexture(c.texture, nullptr, nullptr, &tw, &th);
    // The part's own pixels, kept apart from its texture: a turned picture is
    // read across its rows, which in a texture as wide as an atlas page each
    // fall on pages of their own.
    const auto quad = TurnedQuad::From(list.vertices(c), static_cast<int>(c.vertexCount), tw, th);
    if (const std::vector<uint32_t>* texels =
            quad ? scaled->Pixels(c.texture, c.serial, quad->part, quad->part.w, quad->part.h) : nullptr) {
      SDL_RenderFlush(renderer);  // what the renderer still holds goes first
      BlendTurnedQuad(*quad, texels->data(), quad->part.w, clip, output_);
      return;
    }
  }
  exact &= list.Replay(renderer, i, clip, scaled);
}

void FramePainter::DropScene() {
  if (shown_) SDL_DestroyTexture(shown_);
  shown_ = nullptr;
  scene_.reset();
  sceneCount_ = 0;
}

// The scene is painted on the screen itself and read back: the whole screen
// is written again from the scene's pixels straight after.
bool FramePainter::MakeScene(SDL_Renderer* renderer, const DrawList& list, size_t count, bool moves) {
  DropScene();
  const Uint32 format = SDL_PIXELFORMAT_RGB888;
  if (!Writable()) shown_ = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, width_, height_);
  bool made = shown_ || Writable();
  if (made) {
    ReplayOverScreen(renderer, list, 0, count, made);
    // Not cleared first: every pixel is read into it straight after.
    scene_ = PixelPages(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    made &= scene_ && SDL_RenderReadPixels(renderer, nullptr, format, scene_.get(), width_ * 4) == 0;
  }
  if (!made) {
    DropScene();
    return false;
  }
  sceneCount_ = count;
  sceneMoves_ = moves;
  shownDim_ = ~0u;
  return true;
}

bool FramePainter::RepaintScene(SDL_Renderer* renderer, const DrawList& list, size_t count,
                                const std::vector<SDL_Rect>& changed, bool& exact) {
  if (changed.empty()) return true;
  // On the screen, as the scene was made: all of it is written again after.
  PaintRegions(renderer, list, changed, count, scaled_.get(), exact);
  bool read = true;
  for (const SDL_Rect& r : changed) {
    if (Empty(r)) continue;
    uint32_t* at = scene_.get() + static_cast<size_t>(r.y) * static_cast<size_t>(width_) + r.x;
    read &= SDL_RenderReadPixels(renderer, &r, SDL_PIXELFORMAT_RGB888, at, width_ * 4) == 0;
  }
  SDL_RenderSetClipRect(renderer, nullptr);
  return read;
}

bool FramePainter::ShowScene(const SDL_Rect& area, const SDL_Color* dim) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(shown_, &area, &pixels, &pitch) != 0) return false;
  for (int y = 0; y < area.h; ++y) {
    const uint32_t* from =
        scene_.get() + static_cast<size_t>(area.y + y) * static_cast<size_t>(width_) + area.x;
    auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
    if (dim)
      Dim(from, to, static_cast<size_t>(area.w), *dim);
    else
      std::copy(from, from + area.w, to);
  }
  SDL_UnlockTexture(shown_);
  return true;
}

bool FramePainter::PaintOverScene(SDL_Renderer* renderer, const DrawList& list, bool& exact) {
  // The commands this frame shares with the last, from the first on.
  size_t prefix = 0;
  const size_t most = std::min(list.size(), previous_.size());
  while (prefix < most && list.Same(prefix, previous_, prefix)) ++prefix;
  const size_t sharedBefore = lastPrefix_;
  lastPrefix_ = prefix;
  if (outputFormat_ != SDL_PIXELFORMAT_RGB888 || prefix == list.size()) return false;
  const SDL_Rect screen{0, 0, width_, height_};
  // A dim over the whole screen with moving things under it (a popup fading
  // in while the level plays on): the scene is everything under the dim, and
  // its picture is painted again only where that changed.
  const size_t dimAt = FindDim(list, screen);
  const bool moves = dimAt > prefix;
  const size_t count = moves ? dimAt : prefix;
  // The scene must paint every pixel itself: its picture starts from nothing.
  if (count == 0 || !Covered(list, count, screen)) return false;
  std::vector<SDL_Rect> changed;
  if (scene_ && moves && sceneMoves_) {
    FindChanges(list, count, sceneCount_, changed);
    Merge(changed);
    for (SDL_Rect& r : changed)
      if (!SDL_IntersectRect(&r, &screen, &r)) r = {0, 0, 0, 0};
    // Most of the scene changed (the level sliding in under it): drawn as usual.
    if (static_cast<double>(Pixels(changed)) > kWholeShare * width_ * height_ ||
        !RepaintScene(renderer, list, count, changed, exact)) {
      DropScene();
      return false;
    }
    sceneCount_ = count;
  } else if (!scene_ || moves != sceneMoves_ || sceneCount_ != count) {
    // A dim over the whole screen stays for a while (a popup): worth a
    // picture from its first frame, which would otherwise blend it over every
    // pixel. Another scene only when it stood for the frame before too.
    const bool stood = moves || sharedBefore == prefix;
    if (!stood || !MakeScene(renderer, list, count, moves)) {
      DropScene();
      return false;
    }
  }
  size_t next = sceneCount_;
  uint32_t dim = 0;
  const DrawCommand& first = list.commands()[next];
  if (DimsScreen(first, screen)) {
    dim = DimKey(first.color);
    ++next;
  }
  const SDL_Color* dimColor = dim ? &first.color : nullptr;
  if (Writable()) {
    WriteScene(renderer, dimColor);
    for (size_t i = next; i < list.size(); ++i) {
      SDL_Rect clip;
      if (SDL_IntersectRect(&screen, &list.commands()[i].clip, &clip) && !FadeOnScreen(list.commands()[i], clip))
        Draw(renderer, list, i, clip, scaled_.get(), exact);
    }
    return true;
  }
  bool shown = true;
  if (dim != shownDim_) {
    shown = ShowScene(screen, dimColor);
  } else {
    // The texture keeps what was put in it (the software renderer's own pixels).
    for (const SDL_Rect& r : changed)
      if (!Empty(r)) shown &= ShowScene(r, dimColor);
  }
  if (!shown) {
    DropScene();
    return false;
  }
  shownDim_ = dim;
  SDL_RenderSetClipRect(renderer, &screen);
  SDL_SetTextureBlendMode(shown_, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer, shown_, nullptr, &screen);
  ReplayOverScreen(renderer, list, next, list.size(), exact);
  return true;
}

bool FramePainter::Writable() const {
  return output_ && output_->pixels && output_->w == width_ && output_->h == height_ &&
         output_->format->format == SDL_PIXELFORMAT_RGB888 && BlendsAsFadeOver();
}

void FramePainter::WriteScene(SDL_Renderer* renderer, const SDL_Color* dim) {
  SDL_RenderFlush(renderer);  // what the renderer still holds goes first
  for (int y = 0; y < height_; ++y) {
    const uint32_t* from = scene_.get() + static_cast<size_t>(y) * static_cast<size_t>(width_);
    auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(output_->pixels) +
                                           static_cast<ptrdiff_t>(y) * output_->pitch);
    if (dim)
      Dim(from, to, static_cast<size_t>(width_), *dim);
    else
      std::copy(from, from + width_, to);
  }
}

bool FramePainter::FadeOnScreen(const DrawCommand& c, const SDL_Rect& clip) {
  // Only what would be drawn from a faded picture: a copy blended with its alpha alone changed.
  if (!scaled_ || c.kind != DrawCommand::Kind::Copy || c.blend != SDL_BLENDMODE_BLEND || c.color.r != 255 ||
      c.color.g != 255 || c.color.b != 255 || c.color.a == 255)
    return false;
  const SDL_Rect whole = Drawn(c.dst);
  SDL_Rect area;
  if (!SDL_IntersectRect(&whole, &clip, &area)) return true;  // nothing of it shows
  const std::vector<uint32_t>* picture = scaled_->Pixels(c.texture, c.serial, c.src, whole.w, whole.h);
  if (!picture) return false;
  for (int y = area.y; y < area.y + area.h; ++y) {
    const uint32_t* from = picture->data() + static_cast<size_t>(y - whole.y) * static_cast<size_t>(whole.w) +
                           (area.x - whole.x);
    auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(output_->pixels) +
                                           static_cast<ptrdiff_t>(y) * output_->pitch) +
               area.x;
    FadeRow(from, to, static_cast<size_t>(area.w), c.color.a);
  }
  return true;
}

int64_t FramePainter::lastPixels() const { return Pixels(regions_); }

void FramePainter::FindChanges(const DrawList& now, size_t nowCount, size_t wasCount,
                               std::vector<SDL_Rect>& regions) {
  const std::vector<DrawCommand>& was = previous_.commands();
  byHash_.clear();
  for (uint32_t j = 0; j < wasCount; ++j) byHash_.emplace_back(was[j].hash, j);
  std::sort(byHash_.begin(), byHash_.end());
  std::vector<bool> kept(wasCount, false);
  // Unchanged commands must keep their order: each is matched with the
  // earliest same command of the last frame after the one matched before it.
  int64_t last = -1;
  for (size_t i = 0; i < nowCount; ++i) {
    const DrawCommand& c = now.commands()[i];
    const auto it = std::lower_bound(byHash_.begin(), byHash_.end(),
                                     std::make_pair(c.hash, static_cast<uint32_t>(last + 1)));
    if (it != byHash_.end() && it->first == c.hash && now.Same(i, previous_, it->second)) {
      last = it->second;
      kept[it->second] = true;
    } else if (!Empty(c.bounds)) {
      regions.push_back(c.bounds);
    }
  }
  for (size_t j = 0; j < wasCount; ++j)
    if (!kept[j] && !Empty(was[j].bounds)) regions.push_back(was[j].bounds);
}

void FramePainter::Merge(std::vector<SDL_Rect>& regions) {
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < regions.size(); ++i)
      for (size_t j = i + 1; j < regions.size();) {
        if (Touch(regions[i], regions[j])) {
          regions[i] = Union(regions[i], regions[j]);
          regions[j] = regions.back();
          regions.pop_back();
          merged = true;
        } else {
          ++j;
        }
      }
  }
}

void FramePainter::Invalidate() {
  valid_ = false;
  lastPrefix_ = 0;
  DropScene();
  if (scaled_) scaled_->Clear();
}

void FramePainter::PaintRegions(SDL_Renderer* renderer, const DrawList& list, const std::vector<SDL_Rect>& regions,
                                size_t count, ScaledPictures* scaled, bool& exact) {
  for (const SDL_Rect& r : regions) {
    if (Empty(r)) continue;
    // What an unblended picture over the whole region overwrites need not be drawn.
    size_t first = count;
    while (first > 0 && !Contains(list.commands()[first - 1].covers, r)) --first;
    if (first > 0) --first;
    for (size_t i = first; i < count; ++i) {
      const DrawCommand& c = list.commands()[i];
      SDL_Rect clip;
      if (!SDL_HasIntersection(&c.bounds, &r) || !SDL_IntersectRect(&r, &c.clip, &clip)) continue;
      Draw(renderer, list, i, clip, scaled, exact);
    }
  }
}

void FramePainter::Paint(SDL_Renderer* renderer, DrawList& list, int width, int height, bool keepsPicture) {
  const SDL_Rect screen{0, 0, width, height};
  regions_.clear();
  const bool same = keepsPicture && valid_ && width == width_ && height == height_;
  width_ = width;
  height_ = height;
  if (same) {
    FindChanges(list, list.size(), previous_.size(), regions_);
    Merge(regions_);
    for (SDL_Rect& r : regions_)
      if (!SDL_IntersectRect(&r, &screen, &r)) r = {0, 0, 0, 0};
    if (static_cast<double>(lastPixels()) > kWholeShare * width * height) regions_.assign(1, screen);
  } else {
    regions_.assign(1, screen);
  }
  if (keepsPicture && !scaled_) scaled_ = std::make_unique<ScaledPictures>(renderer);
  bool exact = true;
  const bool whole = regions_.size() == 1 && SDL_RectEquals(&regions_[0], &screen);
  // Whole redraws over a scene that stands still start from the scene's picture.
  bool over = false;
  if (same && whole)
    over = PaintOverScene(renderer, list, exact);  // notes what this frame shares with the last either way
  else
    lastPrefix_ = 0;
  overScene_ = over;
  if (!over) {
    DropScene();
    PaintRegions(renderer, list, regions_, list.size(), keepsPicture ? scaled_.get() : nullptr, exact);
  }
  SDL_RenderSetClipRect(renderer, nullptr);
  if (scaled_) scaled_->EndFrame();
  std::swap(previous_, list);
  list.Clear();
  // A copy resampled straight, clipped, may not match its neighbours: all again next time.
  valid_ = exact;
}

}  // namespace engine
