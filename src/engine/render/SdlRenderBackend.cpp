#include "engine/render/SdlRenderBackend.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/SdlWindow.h"
#include "engine/platform/SystemAllocations.h"
#include "engine/render/Camera.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/UiPainter.h"
#include "engine/render/WorldPainter.h"

namespace engine {
SdlRenderBackend::SdlRenderBackend(SdlWindow& window, ArtSource art,
                                   std::optional<KeptFrame::Keeping> keeping)
    : window_(window), art_(std::move(art)), renderer_(window.renderer()) {
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  // The painter writes on the screen's own pixels (the scene under a popup,
  // blended pictures) only on the software renderer's.
  if (software_) painter_.SetOutputFormat(SDL_GetWindowPixelFormat(window.window()));
  switch (keeping ? *keeping : KeptFrame::For(renderer_)) {
    case KeptFrame::Keeping::Screen:
      keepsPicture_ = true;
      Log::Info(std::string("Frames: ") + info.name +
                "'s screen keeps its picture; what changed is drawn on it");
      break;
    case KeptFrame::Keeping::Picture:
      kept_ = std::make_unique<KeptFrame>(renderer_);
      Log::Info(std::string("Frames: kept in a picture of their own, copied onto ") + info.name +
                "'s screen");
      break;
    case KeptFrame::Keeping::None:
      Log::Info(std::string("Frames: drawn whole (") + info.name + " keeps no picture)");
      break;
  }
}

SdlRenderBackend::~SdlRenderBackend() = default;

// The art is painted at the size the window shows it, never more than the design's own detail.
float SdlRenderBackend::ArtScaleFor(const Letterbox& box) { return std::clamp(box.scale, 0.25f, 1.0f); }

void SdlRenderBackend::UseCache(ArtCache cache, std::future<std::optional<PaintedArt>> read, float scale) {
  cache_ = std::move(cache);
  cached_ = std::move(read);
  cachedScale_ = scale;
}

void SdlRenderBackend::UsePaintedAhead(std::future<PaintedArt> painted, float scale) {
  ahead_ = std::move(painted);
  aheadScale_ = scale;
}

bool SdlRenderBackend::Init() {
  text_ = std::make_unique<TextCache>(renderer_);
  artScale_ = lastWanted_ = ArtScaleFor(window_.letterbox());
  if (art_) unpainted_ = art_();
  Install(PaintedArt{});
  return text_->Open();
}

void SdlRenderBackend::Install(PaintedArt art) {
  // Each picture's pixels go once they are in a texture.
  Install([&] { return TextureAtlas::Upload(renderer_, std::move(art)); });
}

void SdlRenderBackend::InstallKeeping(const PaintedArt& art) {
  Install([&] { return TextureAtlas::UploadKeeping(renderer_, art); });
}

void SdlRenderBackend::Install(const std::function<std::unique_ptr<TextureAtlas>()>& upload) {
  // The old textures go before the new ones are made: no moment holds the
  // art twice over.
  world_.reset();
  ui_.reset();
  atlas_.reset();
  // The old textures are gone and new ones may have their addresses.
  painter_.Invalidate();
  atlas_ = upload();
  // The painters' scratch pictures are gone; hand their pages back.
#ifdef __GLIBC__
  malloc_trim(0);
#endif
  world_ = std::make_unique<WorldPainter>(*atlas_);
  ui_ = std::make_unique<UiPainter>(*atlas_, *text_);
}

void SdlRenderBackend::PaintArt(float scale) {
  if (rest_.valid()) rest_.get();  // painted for the old size
  cached_ = {};
  ahead_ = {};
  unpainted_.clear();
  later_.clear();
  first_ = {};
  Install(TextureAtlas::Paint(art_ ? art_() : std::vector<SpriteArt>{}, scale));
  artScale_ = scale;
}

bool SdlRenderBackend::PaintWhatIsMissing() {
  const std::vector<std::string>& missing = atlas_->missing();
  if (missing.empty()) return false;
  if (!later_.empty()) PaintTheRest();
  if (rest_.valid()) return TakeTheRest(true);
  if (TakeCached(missing)) return true;
  if (unpainted_.empty()) return false;  // art that does not exist
  // The first frame's art now, but for what was painted ahead; the rest on
  // other threads while it shows.
  PaintedArt ahead;
  if (ahead_.valid()) {
    ahead = ahead_.get();
    if (aheadScale_ != artScale_) ahead = {};  // for a window of another size
  }
  auto paintedAhead = [&ahead](const std::string& name) {
    return std::any_of(ahead.pictures.begin(), ahead.pictures.end(),
                       [&](const auto& p) { return p.name == name; });
  };
  std::vector<SpriteArt> now, later;
  for (SpriteArt& a : unpainted_) {
    if (paintedAhead(a.name)) continue;
    (std::find(missing.begin(), missing.end(), a.name) != missing.end() ? now : later)
        .push_back(std::move(a));
  }
  unpainted_.clear();
  first_ = TextureAtlas::Paint(now, artScale_);
  for (auto& p : ahead.pictures) first_.pictures.push_back(std::move(p));
  later_ = std::move(later);
  InstallKeeping(first_);  // the first frame's art stays for the cache and the whole atlas
  return true;
}

void SdlRenderBackend::PaintTheRest() {
  // Painted on a thread of its own, the page's thread too: painted where it
  // is taken, it was the longest task of a page's start (its thread waiting
  // for the painters). Once all of it is painted it is kept for the next
  // start (on the painters' thread: the loading screen goes on meanwhile).
  std::optional<PaintedArt> keep;
  if (cache_) keep = first_;
  rest_ = std::async(std::launch::async, [later = std::move(later_), scale = artScale_, cache = cache_,
                                          keep = std::move(keep)]() mutable {
    PaintedArt rest = TextureAtlas::Paint(later, scale);
    if (cache && keep) {
      // The rest's pictures join the first frame's for the write and come
      // back after it: not copied, so the art is not held twice meanwhile.
      PaintedArt all = std::move(*keep);
      const auto first = static_cast<std::ptrdiff_t>(all.pictures.size());
      for (auto& p : rest.pictures) all.pictures.push_back(std::move(p));
      std::string why;
      if (!cache->Write(all, scale, &why)) Log::Info("Art: no cache kept (" + why + ")");
      rest.pictures.assign(std::make_move_iterator(all.pictures.begin() + first),
                           std::make_move_iterator(all.pictures.end()));
    }
    return rest;
  });
  later_.clear();
}

bool SdlRenderBackend::TakeCached(const std::vector<std::string>& missing) {
  if (!cached_.valid()) return false;
  std::optional<PaintedArt> read = cached_.get();
  if (!read || cachedScale_ != artScale_) return false;  // none, or for a window of another size
  Log::Info("Art: " + std::to_string(read->pictures.size()) + " pictures read from " +
            cache_->file().string());
  PaintedArt all = std::move(*read);
  PaintedArt later;
  for (auto& p : all.pictures)
    (std::find(missing.begin(), missing.end(), p.name) != missing.end() ? first_ : later)
        .pictures.push_back(std::move(p));
  unpainted_.clear();
  std::promise<PaintedArt> painted;
  painted.set_value(std::move(later));
  rest_ = painted.get_future();  // taken at the next frame
  InstallKeeping(first_);        // the first frame's art stays for the cache and the whole atlas
  return true;
}

bool SdlRenderBackend::TakeTheRest(bool wait) {
  if (!rest_.valid() || (!wait && rest_.wait_for(std::chrono::seconds(0)) == std::future_status::timeout))
    return false;
  PaintedArt all = std::move(first_);
  first_ = {};
  PaintedArt rest = rest_.get();
  for (auto& p : rest.pictures) all.pictures.push_back(std::move(p));
  rest = {};
  Install(std::move(all));
  return true;
}

void SdlRenderBackend::FollowWindowSize(const Letterbox& box) {
  // Painted anew once a window made larger or smaller has kept its size a
  // moment, so a resize by dragging paints once at its end.
  const float wanted = ArtScaleFor(box);
  if (wanted != lastWanted_) settled_ = 0;
  lastWanted_ = wanted;
  if (std::abs(wanted - artScale_) < kRepaintStep || ++settled_ < kSettleFrames) return;
  settled_ = 0;
  PaintArt(wanted);
}

void SdlRenderBackend::Render(World& world) {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const Letterbox box = window_.letterbox();
  FollowWindowSize(box);
  if (!later_.empty()) PaintTheRest();
  TakeTheRest(false);
  // A window uncovered may have lost what it showed: all of it again. So
  // may one made larger or smaller, whose screen may take its new size only
  // once presented: all of it at that size's first two frames.
  if (width != width_ || height != height_) {
    width_ = width;
    height_ = height;
    wholeFrames_ = 2;
  }
  const bool resized = wholeFrames_ > 0;
  if (resized) --wholeFrames_;
  if (window_.renderResets() != renderResets_ || window_.exposures() != exposures_ || resized) {
    renderResets_ = window_.renderResets();
    exposures_ = window_.exposures();
    painter_.Invalidate();
    bars_.Invalidate();
  }
  Record(world, box, width, height);
  if (PaintWhatIsMissing()) Record(world, box, width, height);

  // The software renderer draws into the window's own pixels: the painter may
  // write there too, from the second frame on. The first waits for nothing:
  // the renderer alone draws it (whole, as the second), where finding out
  // whether the painter blends as the renderer does would cost it half a
  // millisecond.
  if (keepsPicture_ && software_)
    painter_.SetOutputSurface(painted_ ? SDL_GetWindowSurface(window_.window()) : nullptr);
  const bool inKept = kept_ && kept_->Begin(width, height);
  painter_.Paint(renderer_, list_, width, height, keepsPicture_ || inKept);
  painted_ = true;
  if (inKept) kept_->End(!painter_.lastUnchanged());
  text_->EndFrame();
  if (!allArtTold_ && unpainted_.empty() && later_.empty() && !rest_.valid()) {
    allArtTold_ = true;
    allArt_.set_value();
  }
}

void SdlRenderBackend::Record(World& world, const Letterbox& box, int width, int height) {
  atlas_->ForgetMissing();
  list_.Clear();
  // The software renderer draws at whole pixels, cutting fractions off. (Set
  // each frame: the painter swaps the list with the last frame's.)
  list_.SetWholePixels(software_);
  // Nothing may spill into the bars.
  list_.SetClip({static_cast<int>(box.offsetX), static_cast<int>(box.offsetY),
                 static_cast<int>(box.designWidth * box.scale + 0.5f),
                 static_cast<int>(box.designHeight * box.scale + 0.5f)});
  SpriteBatch batch(list_, box);
  Camera* cam = Camera::main();
  const Color bg = cam ? cam->backgroundColor : Color{0.1f, 0.1f, 0.12f, 1};
  batch.FillRect({0, 0}, {box.designWidth, box.designHeight}, {bg.r, bg.g, bg.b, 1});
  if (cam) world_->Draw(world, *cam, batch);
  ui_->Draw(batch);
  for (const Overlay& overlay : overlays_) overlay(batch, *ui_, *atlas_);
  bars_.Add(renderer_, list_, box, width, height);
}

bool SdlRenderBackend::SaveScreenshot(const std::string& path) {
  SystemAllocations system;  // reading pixels back makes the driver allocate
  // The frame as it was painted, whether the screen was given it or not.
  if (kept_ && kept_->texture() && SDL_SetRenderTarget(renderer_, kept_->texture()) == 0) {
    const bool saved = SaveRendererPng(renderer_, path);
    SDL_SetRenderTarget(renderer_, nullptr);
    return saved;
  }
  // A renderer that does not keep its picture holds nothing of a frame that
  // was not drawn (it changed nothing): the last one is drawn again first.
  if (!keepsPicture_ && painter_.lastUnchanged()) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    Record(*World::Current(), window_.letterbox(), width, height);
    painter_.Invalidate();
    painter_.Paint(renderer_, list_, width, height, false);
  }
  return SaveRendererPng(renderer_, path);
}

}  // namespace engine
