// Draws the engine's frame into the window through SDL2's renderer: the main
// camera's world (sprites, skeletons, particles in sorting order), then the
// screen-space interface, all scaled into the letterboxed design screen.
// Textures come from the atlas painted at start-up and the text cache.
#pragma once
#include <SDL2/SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/DrawList.h"
#include "engine/FramePainter.h"
#include "engine/Letterbox.h"
#include "engine/RenderBackend.h"

namespace engine {

class SdlWindow;
class SpriteBatch;
class TextureAtlas;
class TextCache;
class UiPainter;
class WorldPainter;

class SdlRenderBackend : public RenderBackend {
 public:
  explicit SdlRenderBackend(SdlWindow& window);
  ~SdlRenderBackend() override;
  // Paints the art and opens the font; false (with the reason logged) when
  // the font is missing, in which case text is not drawn.
  bool Init();

  void Render(Engine& engine) override;
  bool SaveScreenshot(const std::string& path) override;
  const TextureAtlas* atlas() const { return atlas_.get(); }

  // Drawn over the interface, in the order added: what layers above the engine
  // show on the whole screen (the ad network's ads and banner).
  using Overlay = std::function<void(SpriteBatch& batch, UiPainter& ui, const TextureAtlas& atlas)>;
  void AddOverlay(Overlay overlay) { overlays_.push_back(std::move(overlay)); }
  int lastDrawCalls() const { return lastDrawCalls_; }
  const FramePainter& painter() const { return painter_; }

 private:
  SdlWindow& window_;
  SDL_Renderer* renderer_;
  std::unique_ptr<TextureAtlas> atlas_;
  std::unique_ptr<TextCache> text_;
  std::unique_ptr<WorldPainter> world_;
  std::unique_ptr<UiPainter> ui_;
  std::vector<Overlay> overlays_;
  DrawList list_;
  FramePainter painter_;
  bool keepsPicture_ = false;
  int lastDrawCalls_ = 0;
  int renderResets_ = 0;
};

}  // namespace engine
