// Draws the engine's frame into the window through SDL2's renderer: the main
// camera's world (sprites, skeletons, particles in sorting order), then the
// screen-space interface, all scaled into the letterboxed design screen.
// Textures come from the atlas, painted for the window's size (again when the
// window is made much larger or smaller), and the text cache. At start-up the
// art may come from a cache of the last start's (read while the window
// opened); otherwise the first frame's own art is painted first and the rest
// on other threads while that screen shows, and all of it is then kept in the
// cache. Either way the first frame uploads only its own art and the rest
// comes a frame later; a frame that asks for art not painted yet waits for
// it, so nothing is ever shown without its art.
// Frames go through a draw list and the frame painter, which draws again only
// what changed: on the screen itself where it keeps its picture (the
// software renderer's window pixels, many OpenGL screens), else in a kept
// picture copied onto it (KeptFrame).
#pragma once
#include <SDL2/SDL.h>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Letterbox.h"
#include "engine/render/ArtCache.h"
#include "engine/render/DrawList.h"
#include "engine/render/FramePainter.h"
#include "engine/render/KeptFrame.h"
#include "engine/render/LetterboxBars.h"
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
  // `keeping`: how frames are kept from one to the next; by default the
  // best the renderer allows (KeptFrame::For).
  SdlRenderBackend(SdlWindow& window, ArtSource art,
                   std::optional<KeptFrame::Keeping> keeping = std::nullopt);
  ~SdlRenderBackend() override;
  // Opens the font; false (with the reason logged) when the font is missing,
  // in which case text is not drawn. The art is painted from the first frame on.
  bool Init();
  // The start's art from `cache`, being read at `scale` since before the
  // window opened: taken at the first frame in place of painting when it was
  // there and the window asks for that scale; else the art is painted as
  // usual and, once all of it is, kept in the cache.
  void UseCache(ArtCache cache, std::future<std::optional<PaintedArt>> read, float scale);
  // Pictures of the start's art being painted at `scale` since before the
  // window opened (what the first frame shows): taken at the first frame,
  // when the art is painted there and the window asks for that scale, in
  // place of painting them again.
  void UsePaintedAhead(std::future<PaintedArt> painted, float scale);
  // Output pixels per design pixel the art is painted at for that letterbox.
  static float ArtScaleFor(const Letterbox& box);

  void Render(World& world) override;
  bool SaveScreenshot(const std::string& path) override;
  bool FrameChanged() const override { return !painter_.lastUnchanged(); }
  const TextureAtlas* atlas() const { return atlas_.get(); }
  // Output pixels per design pixel the art is painted at.
  float artScale() const { return artScale_; }

  // Drawn over the interface, in the order added: what layers above the engine
  // show on the whole screen (the ad network's ads and banner).
  using Overlay = std::function<void(SpriteBatch& batch, UiPainter& ui, const TextureAtlas& atlas)>;
  void AddOverlay(Overlay overlay) { overlays_.push_back(std::move(overlay)); }
  const FramePainter& painter() const { return painter_; }
  // Ready once every picture of the art is in the atlas (the start's last
  // painting or reading done): work that would hold much memory beside it,
  // the sounds' making, waits for it.
  std::shared_future<void> allArtTaken() const { return allArtTaken_; }

 private:
  void PaintArt(float scale);
  void FollowWindowSize(const Letterbox& box);
  void Record(World& world, const Letterbox& box, int width, int height);
  // The atlas made anew from `art`; or from `art` left as it is; or by `upload`.
  void Install(PaintedArt art);
  void InstallKeeping(const PaintedArt& art);
  void Install(const std::function<std::unique_ptr<TextureAtlas>()>& upload);
  // After a frame is recorded: paints what it asked for and lacked. True when
  // the atlas changed and the frame must be recorded again.
  bool PaintWhatIsMissing();
  // Starts painting the rest of the start's art on other threads: from the
  // frame after the first on, so the painters do not slow that frame's
  // upload and presenting.
  void PaintTheRest();
  // The art painted on other threads, once painted (or now, `wait`ing for it).
  bool TakeTheRest(bool wait);
  // The first frame's art from the cache; false when it has none at the
  // scale the window asks for.
  bool TakeCached(const std::vector<std::string>& missing);

  SdlWindow& window_;
  ArtSource art_;
  SDL_Renderer* renderer_;
  std::unique_ptr<TextureAtlas> atlas_;
  // Start-up: the art not painted yet, the first frame's painted art, the
  // rest to paint and the rest being painted.
  std::vector<SpriteArt> unpainted_;
  PaintedArt first_;
  std::vector<SpriteArt> later_;
  std::future<PaintedArt> rest_;
  std::optional<ArtCache> cache_;
  std::future<std::optional<PaintedArt>> cached_;
  float cachedScale_ = 0;
  std::future<PaintedArt> ahead_;
  float aheadScale_ = 0;
  std::unique_ptr<TextCache> text_;
  std::unique_ptr<WorldPainter> world_;
  std::unique_ptr<UiPainter> ui_;
  std::vector<Overlay> overlays_;
  DrawList list_;
  FramePainter painter_;
  LetterboxBars bars_;               // the bars beside the design screen, in its edges' colours
  bool software_ = false;            // SDL's software renderer: it draws in the window's own pixels
  bool keepsPicture_ = false;        // the screen holds the last frame when the next is drawn
  std::unique_ptr<KeptFrame> kept_;  // where the screen keeps nothing: the frame, kept
  std::promise<void> allArt_;
  std::shared_future<void> allArtTaken_ = allArt_.get_future().share();
  bool allArtTold_ = false;
  bool painted_ = false;  // a frame before this one
  int renderResets_ = 0;
  int exposures_ = 0;
  int width_ = 0, height_ = 0;  // the screen's size
  int wholeFrames_ = 0;         // frames still to be drawn whole since it changed
  float artScale_ = 1;
  float lastWanted_ = 1;
  int settled_ = 0;
};

}  // namespace engine
