// Draws the engine's frame into the window through SDL2's renderer: the main
// camera's world (sprites, skeletons, particles in sorting order), then the
// screen-space interface, all scaled into the letterboxed design screen.
// Textures come from the atlas, painted at start-up for the window's size and
// again when the window is made much larger or smaller, and the text cache.
// Frames go through a draw list and the frame painter, which draws again only
// what changed where the renderer keeps its picture.
#pragma once
#include <SDL2/SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/FramePainter.h"
#include "engine/platform/Letterbox.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SpriteArt.h"

namespace engine {

class SdlWindow;
class SpriteBatch;
class TextureAtlas;
class TextCache;
class UiPainter;
class WorldPainter;

class SdlRenderBackend : public RenderBackend {
 public:
  // A window whose size asks for art this much finer or coarser gets it
  // painted anew, once its size has held for this many frames.
  static constexpr float kRepaintStep = 0.05f;
  static constexpr int kSettleFrames = 20;

  // `art` paints every sprite at a given detail; it runs again when the window's
  // size asks for other detail.
  using ArtSource = std::function<std::vector<SpriteArt>()>;
  SdlRenderBackend(SdlWindow& window, ArtSource art);
  ~SdlRenderBackend() override;
  // Paints the art and opens the font; false (with the reason logged) when
  // the font is missing, in which case text is not drawn.
  bool Init();

  void Render(World& world) override;
  bool SaveScreenshot(const std::string& path) override;
  const TextureAtlas* atlas() const { return atlas_.get(); }
  // Output pixels per design pixel the art is painted at.
  float artScale() const { return artScale_; }

  // Drawn over the interface, in the order added: what layers above the engine
  // show on the whole screen (the ad network's ads and banner).
  using Overlay = std::function<void(SpriteBatch& batch, UiPainter& ui, const TextureAtlas& atlas)>;
  void AddOverlay(Overlay overlay) { overlays_.push_back(std::move(overlay)); }
  const FramePainter& painter() const { return painter_; }

 private:
  void PaintArt(float scale);
  void FollowWindowSize(const Letterbox& box);

  SdlWindow& window_;
  ArtSource art_;
  SDL_Renderer* renderer_;
  std::unique_ptr<TextureAtlas> atlas_;
  std::unique_ptr<TextCache> text_;
  std::unique_ptr<WorldPainter> world_;
  std::unique_ptr<UiPainter> ui_;
  std::vector<Overlay> overlays_;
  DrawList list_;
  FramePainter painter_;
  bool keepsPicture_ = false;
  int renderResets_ = 0;
  float artScale_ = 1;
  float lastWanted_ = 1;
  int settled_ = 0;
};

}  // namespace engine
