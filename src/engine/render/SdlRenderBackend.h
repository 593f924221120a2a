// Draws the engine's frame into the window through SDL2's renderer: the main
// camera's world (sprites, skeletons, particles in sorting order), then the
// screen-space interface, all scaled into the letterboxed design screen.
// Textures come from the atlas, painted for the window's size (again when the
// window is made much larger or smaller), and the text cache. At start-up the
// first frame's own art is painted first and the rest on other threads while
// that screen shows; a frame that asks for art not painted yet waits for it,
// so nothing is ever shown without its art.
// Frames go through a draw list and the frame painter, which draws again only
// what changed where the renderer keeps its picture.
#pragma once
#include <SDL2/SDL.h>

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/FramePainter.h"
#include "engine/platform/Letterbox.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SpriteArt.h"
#include "engine/render/TextureAtlas.h"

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
  // Opens the font; false (with the reason logged) when the font is missing,
  // in which case text is not drawn. The art is painted from the first frame on.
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
  void Record(World& world, const Letterbox& box, int width, int height);
  void Install(std::unique_ptr<TextureAtlas> atlas);
  // After a frame is recorded: paints what it asked for and lacked. True when
  // the atlas changed and the frame must be recorded again.
  bool PaintWhatIsMissing();
  // The art painted on other threads, once painted (or now, `wait`ing for it).
  bool TakeTheRest(bool wait);

  SdlWindow& window_;
  ArtSource art_;
  SDL_Renderer* renderer_;
  std::unique_ptr<TextureAtlas> atlas_;
  // Start-up: the art not painted yet, the first frame's painted art, and the
  // rest being painted.
  std::vector<SpriteArt> unpainted_;
  PaintedArt first_;
  std::future<PaintedArt> rest_;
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
