#include "engine/SdlRenderBackend.h"

#include <malloc.h>

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Screenshot.h"
#include "engine/SdlWindow.h"
#include "engine/SpriteBatch.h"
#include "engine/TextCache.h"
#include "engine/TextureAtlas.h"
#include "engine/UiPainter.h"
#include "engine/WorldPainter.h"
#include "engine/art/GameArt.h"
#include "engine/SystemAllocations.h"

namespace engine {
SdlRenderBackend::SdlRenderBackend(SdlWindow& window) : window_(window), renderer_(window.renderer()) {}

SdlRenderBackend::~SdlRenderBackend() = default;

bool SdlRenderBackend::Init() {
  // Painted for the window's size at start-up; a window made larger later
  // shows it magnified, never more than the design's own detail.
  atlas_ = TextureAtlas::Build(renderer_, GameArt(), std::clamp(window_.letterbox().scale, 0.25f, 1.0f));
  // The painters' scratch pictures are gone; hand their pages back.
  malloc_trim(0);
  text_ = std::make_unique<TextCache>(renderer_);
  world_ = std::make_unique<WorldPainter>(*atlas_);
  ui_ = std::make_unique<UiPainter>(*atlas_, *text_);
  return text_->Open();
}

void SdlRenderBackend::Render(Engine& engine) {
  SpriteBatch batch(renderer_, window_.letterbox());
  const Letterbox& box = batch.box();
  // The bars are black; without bars the background below covers every pixel.
  if (box.offsetX >= 0.5f || box.offsetY >= 0.5f) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  Camera* cam = Camera::main();
  const Color bg = cam ? cam->backgroundColor : Color{0.1f, 0.1f, 0.12f, 1};
  batch.FillRect({0, 0}, {box.designWidth, box.designHeight}, {bg.r, bg.g, bg.b, 1});
  // Nothing may spill into the bars.
  const SDL_Rect clip{static_cast<int>(box.offsetX), static_cast<int>(box.offsetY),
                      static_cast<int>(box.designWidth * box.scale + 0.5f),
                      static_cast<int>(box.designHeight * box.scale + 0.5f)};
  SDL_RenderSetClipRect(renderer_, &clip);
  if (cam) world_->Draw(engine, *cam, batch);
  ui_->Draw(batch);
  for (const Overlay& overlay : overlays_) overlay(batch, *ui_, *atlas_);
  SDL_RenderSetClipRect(renderer_, nullptr);
  text_->EndFrame();
  lastDrawCalls_ = batch.drawCalls();
}

bool SdlRenderBackend::SaveScreenshot(const std::string& path) {
  SystemAllocations system;  // reading pixels back makes the driver allocate
  return SaveRendererPng(renderer_, path);
}

}  // namespace engine
