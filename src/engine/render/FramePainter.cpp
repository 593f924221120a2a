#include "engine/render/FramePainter.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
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

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

// Row `y` of 32-bit pixels `pitch` bytes apart.
template <class Pixel>
Pixel* RowOf(void* pixels, int pitch, int y) {
  return reinterpret_cast<Pixel*>(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
}

// Whether `c` is a colour blended over every pixel of the screen (a dim).
bool DimsScreen(const DrawCommand& c, const SDL_Rect& screen) {
  if (c.kind != DrawCommand::Kind::Fill || c.blend != SDL_BLENDMODE_BLEND) return false;
  const SDL_Rect drawn = DrawnPixels(c.dst);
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
  for (size_t i = 0; i < count; ++i)
    if (list.Overwrites(i, screen)) return true;
  return false;
}

GAPFILL_WIDE_LOOP void FadeRow(const uint32_t* from, uint32_t* to, size_t count, uint32_t k) {
  for (size_t i = 0; i < count; ++i) to[i] = FadeOver(from[i], to[i], k);
}

// Whether this processor's software renderer blends as FadeOver and DimRow
// do, found out once; said once when it does not, as the frames then cost more.
bool BlendsAsOurs() {
  static const bool same = [] {
    const std::string differs = RendererBlendsOtherwise(FadeOver, DimRow);
    if (!differs.empty())
      Log::Info("Frames: drawn by the renderer alone (it rounds " + differs + " otherwise than the painter)");
    return differs.empty();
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
    if (SDL_IntersectRect(&screen, &list.commands()[i].clip, &clip))
      Draw(renderer, list, i, clip, scaled_.get(), exact);
  }
}

bool FramePainter::CopyOnScreen(SDL_Renderer* renderer, const DrawCommand& c, const SDL_Rect& clip) {
  if (c.kind != DrawCommand::Kind::Copy || c.blend != SDL_BLENDMODE_BLEND || c.resampled ||
      c.color.r != 255 || c.color.g != 255 || c.color.b != 255 || c.color.a != 255 || !Writable())
    return false;
  const SDL_Rect whole = DrawnPixels(c.dst);  // where the renderer puts it
  SDL_Rect area;
  if (!SDL_IntersectRect(&whole, &clip, &area)) return true;  // nothing of it shows
  // Blended as FadeOver blends: pixels with an alpha of their own.
  Uint32 format = 0;
  if (SDL_QueryTexture(c.texture, &format, nullptr, nullptr, nullptr) != 0 ||
      format != SDL_PIXELFORMAT_ARGB8888)
    return false;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(c.texture, &c.src, &pixels, &pitch) != 0) return false;  // not a texture we can read
  SDL_RenderFlush(renderer);  // what the renderer still holds goes first
  for (int y = area.y; y < area.y + area.h; ++y) {
    FadeRow(RowOf<const uint32_t>(pixels, pitch, y - whole.y) + (area.x - whole.x),
            RowOf<uint32_t>(output_->pixels, output_->pitch, y) + area.x, static_cast<size_t>(area.w), 255);
  }
  SDL_UnlockTexture(c.texture);
  return true;
}

bool FramePainter::FillOnScreen(SDL_Renderer* renderer, const DrawCommand& c, const SDL_Rect& clip) {
  if (c.kind != DrawCommand::Kind::Fill || c.blend != SDL_BLENDMODE_BLEND || !Writable()) return false;
  const SDL_Rect drawn = DrawnPixels(c.dst);
  SDL_Rect area;
  if (!SDL_IntersectRect(&drawn, &clip, &area)) return true;  // nothing of it shows
  SDL_RenderFlush(renderer);                                  // what the renderer still holds goes first
  for (int y = area.y; y < area.y + area.h; ++y) {
    uint32_t* row = RowOf<uint32_t>(output_->pixels, output_->pitch, y) + area.x;
    DimRow(row, row, static_cast<size_t>(area.w), c.color);
  }
  return true;
}

void FramePainter::Draw(SDL_Renderer* renderer, const DrawList& list, size_t i, const SDL_Rect& clip,
                        ScaledPictures* scaled, bool& exact) {
  const DrawCommand& c = list.commands()[i];
  if (CopyOnScreen(renderer, c, clip) || FillOnScreen(renderer, c, clip)) return;
  // A resampled, tinted or faded picture: its kept pixels blended straight
  // on, as the renderer would blend the same picture, for less.
  if (scaled && Writable() && BlendedCopyOnScreen(renderer, c, clip)) return;
  if (scaled && c.kind == DrawCommand::Kind::Geometry && c.blend == SDL_BLENDMODE_BLEND && Writable()) {
    int tw = 0, th = 0;
    SDL_QueryTexture(c.texture, nullptr, nullptr, &tw, &th);
    // The part's own pixels, kept apart from its texture: a turned picture is
    // read across its rows, which in a texture as wide as an atlas page each
    // fall on pages of their own.
    const auto quad = TurnedQuad::From(list.vertices(c), static_cast<int>(c.vertexCount), tw, th);
    if (const auto texels = quad ? scaled->Pixels(c.texture, c.serial, quad->part, quad->part.w, quad->part.h)
                                 : std::nullopt) {
      SDL_RenderFlush(renderer);  // what the renderer still holds goes first
      BlendTurnedQuad(*quad, texels->pixels, texels->stride, clip, output_);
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

// The scene is taken from the last frame's picture where it can be, else
// painted on the screen itself and read back: either way the whole screen is
// written again from the scene's pixels straight after.
bool FramePainter::MakeScene(SDL_Renderer* renderer, const DrawList& list, size_t count, bool underDim) {
  DropScene();
  const Uint32 format = SDL_PIXELFORMAT_RGB888;
  if (!Writable()) shown_ = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, width_, height_);
  bool made = shown_ || Writable();
  if (made) {
    // Not cleared first: every pixel is written into it straight after.
    scene_ = PixelPages(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    made = scene_ && SceneFromLastFrame(renderer, list, count);
    if (scene_ && !made) {
      made = true;
      ReplayOverScreen(renderer, list, 0, count, made);
      made &= SDL_RenderReadPixels(renderer, nullptr, format, scene_.get(), width_ * 4) == 0;
    }
  }
  if (!made) {
    DropScene();
    return false;
  }
  sceneCount_ = count;
  sceneUnderDim_ = underDim;
  shownDim_ = ~0u;
  return true;
}

bool FramePainter::SceneFromLastFrame(SDL_Renderer* renderer, const DrawList& list, size_t count) {
  if (!Writable()) return false;
  std::vector<SDL_Rect> changed;
  FindChanges(list, count, previous_.size(), changed);
  if (MostOfScreen(changed)) return false;
  SDL_RenderFlush(renderer);  // what the renderer still holds goes first
  for (int y = 0; y < height_; ++y) {
    const auto* row = RowOf<const uint32_t>(output_->pixels, output_->pitch, y);
    std::copy(row, row + width_, scene_.get() + static_cast<size_t>(y) * static_cast<size_t>(width_));
  }
  bool exact = true;
  return RepaintScene(renderer, list, count, changed, exact) && exact;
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
    uint32_t* to = RowOf<uint32_t>(pixels, pitch, y);
    if (dim)
      DimRow(from, to, static_cast<size_t>(area.w), *dim);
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
  // Under a dim over the whole screen (a popup) the scene is everything
  // under the dim, and when some of that changes (the level playing on under
  // the popup) its picture is painted again only where it changed.
  const size_t dimAt = FindDim(list, screen);
  const bool underDim = dimAt > 0, moves = dimAt > prefix;
  const size_t count = underDim ? dimAt : prefix;
  // The scene must paint every pixel itself: its picture starts from nothing.
  if (count == 0 || !Covered(list, count, screen)) return false;
  std::vector<SDL_Rect> changed;
  if (scene_ && underDim && sceneUnderDim_) {
    if (moves) {
      FindChanges(list, count, sceneCount_, changed);
      // Most of the scene changed (the level sliding in under it): drawn as usual.
      if (MostOfScreen(changed) || !RepaintScene(renderer, list, count, changed, exact)) {
        DropScene();
        return false;
      }
    }
    sceneCount_ = count;
  } else if (!scene_ || underDim != sceneUnderDim_ || sceneCount_ != count) {
    // A dim over the whole screen stays for a while (a popup): worth a
    // picture from its first frame, which would otherwise blend it over every
    // pixel. Another scene only when it stood for the frame before too.
    const bool stood = underDim || sharedBefore == prefix;
    if (!stood || !MakeScene(renderer, list, count, underDim)) {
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
    // The largest part of the screen an unblended picture or fill drawn over
    // the scene overwrites anyway (an ad shown beside a popup) is not written
    // from the scene first.
    SDL_Rect covered{0, 0, 0, 0};
    for (size_t i = next; i < list.size(); ++i) {
      SDL_Rect c;
      if (SDL_IntersectRect(&list.commands()[i].covers, &screen, &c) &&
          static_cast<int64_t>(c.w) * c.h > static_cast<int64_t>(covered.w) * covered.h)
        covered = c;
    }
    WriteScene(renderer, dimColor, covered);
    for (size_t i = next; i < list.size(); ++i) {
      SDL_Rect clip;
      if (SDL_IntersectRect(&screen, &list.commands()[i].clip, &clip))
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
         output_->format->format == SDL_PIXELFORMAT_RGB888 && BlendsAsOurs();
}

void FramePainter::WriteScene(SDL_Renderer* renderer, const SDL_Color* dim, const SDL_Rect& skip) {
  SDL_RenderFlush(renderer);  // what the renderer still holds goes first
  auto write = [&](const uint32_t* from, uint32_t* to, int count) {
    if (count <= 0) return;
    if (dim)
      DimRow(from, to, static_cast<size_t>(count), *dim);
    else
      std::copy(from, from + count, to);
  };
  for (int y = 0; y < height_; ++y) {
    const uint32_t* from = scene_.get() + static_cast<size_t>(y) * static_cast<size_t>(width_);
    uint32_t* to = RowOf<uint32_t>(output_->pixels, output_->pitch, y);
    if (y < skip.y || y >= skip.y + skip.h || skip.w <= 0) {
      write(from, to, width_);
    } else {
      write(from, to, skip.x);
      const int after = skip.x + skip.w;
      write(from + after, to + after, width_ - after);
    }
  }
}

bool FramePainter::BlendedCopyOnScreen(SDL_Renderer* renderer, const DrawCommand& c, const SDL_Rect& clip) {
  // Only blended copies the renderer would draw from a picture of ours: resampled, tinted or faded.
  const bool white = c.color.r == 255 && c.color.g == 255 && c.color.b == 255 && c.color.a == 255;
  if (!scaled_ || c.kind != DrawCommand::Kind::Copy || c.blend != SDL_BLENDMODE_BLEND ||
      (white && !c.resampled))
    return false;
  const SDL_Rect whole = DrawnPixels(c.dst);
  SDL_Rect area;
  if (!SDL_IntersectRect(&whole, &clip, &area)) return true;  // nothing of it shows
  // A coloured one (a popup's text) fades from its picture tinted at a whole
  // alpha, made once, instead of being tinted anew for each alpha: the
  // renderer's tint takes each channel and the alpha times its own / 255
  // rounded down, apart, so its tint at an alpha is that picture's alpha
  // scaled as FadeOver scales it.
  const SDL_Color tint{c.color.r, c.color.g, c.color.b, 255};
  const auto picture = scaled_->Pixels(c.texture, c.serial, c.src, whole.w, whole.h, tint);
  if (!picture) return false;
  SDL_RenderFlush(renderer);  // what the renderer still holds goes first
  for (int y = area.y; y < area.y + area.h; ++y) {
    const uint32_t* from = picture->pixels +
                           static_cast<size_t>(y - whole.y) * static_cast<size_t>(picture->stride) +
                           (area.x - whole.x);
    FadeRow(from, RowOf<uint32_t>(output_->pixels, output_->pitch, y) + area.x, static_cast<size_t>(area.w),
            c.color.a);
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
  Merge(regions);
  const SDL_Rect screen{0, 0, width_, height_};
  for (SDL_Rect& r : regions)
    if (!SDL_IntersectRect(&r, &screen, &r)) r = {0, 0, 0, 0};
}

bool FramePainter::MostOfScreen(const std::vector<SDL_Rect>& regions) const {
  return static_cast<double>(Pixels(regions)) > kWholeShare * width_ * height_;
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

void FramePainter::PaintRegions(SDL_Renderer* renderer, const DrawList& list,
                                const std::vector<SDL_Rect>& regions, size_t count, ScaledPictures* scaled,
                                bool& exact) {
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

bool FramePainter::SameAsLast(const DrawList& list) const {
  if (list.size() != previous_.size()) return false;
  for (size_t i = 0; i < list.size(); ++i)
    if (!list.Same(i, previous_, i)) return false;
  return true;
}

void FramePainter::Paint(SDL_Renderer* renderer, DrawList& list, int width, int height, bool keepsPicture) {
  const SDL_Rect screen{0, 0, width, height};
  regions_.clear();
  // What a later command overwrites whole is not drawn, nor does it change
  // the frame. A frame that changes nothing is neither drawn nor shown,
  // whatever the renderer: the window still shows the last one.
  list.DropHidden();
  unchanged_ = valid_ && width == width_ && height == height_ && SameAsLast(list);
  if (unchanged_) {
    list.Clear();  // the kept pictures stay as the last frame used them
    return;
  }
  const bool same = keepsPicture && valid_ && width == width_ && height == height_;
  width_ = width;
  height_ = height;
  if (same) {
    FindChanges(list, list.size(), previous_.size(), regions_);
    if (MostOfScreen(regions_)) regions_.assign(1, screen);
  } else {
    regions_.assign(1, screen);
  }
  // Copies are resampled and tinted ahead only on the software renderer,
  // whose resampling moves with the clip and whose tinting is slow; a GPU's
  // does neither.
  SDL_RendererInfo info{};
  if (keepsPicture && !scaled_ && SDL_GetRendererInfo(renderer, &info) == 0 &&
      (info.flags & SDL_RENDERER_SOFTWARE) != 0)
    scaled_ = std::make_unique<ScaledPictures>(renderer);
  bool exact = true;
  const bool whole = regions_.size() == 1 && SDL_RectEquals(&regions_[0], &screen);
  // Whole redraws over a scene that stands still start from the scene's
  // picture; so do large ones while a scene is kept (the end of a popup's
  // fade, where its dim stopped changing and its panel did not yet).
  bool over = false;
  if (same && (whole || (scene_ && static_cast<double>(lastPixels()) > kOverSceneShare * width * height))) {
    over = PaintOverScene(renderer, list, exact);  // notes what this frame shares with the last either way
    if (over) regions_.assign(1, screen);
  } else {
    lastPrefix_ = 0;
  }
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
