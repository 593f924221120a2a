// Puts a frame's draw list on the screen. Where the renderer keeps its
// picture from one frame to the next (the software renderer draws into the
// window's own pixels), only the regions where this frame's list differs
// from the last one's are drawn again: each is cleared by the list's own
// opaque fills and gets every command that reaches into it, in order, clipped
// to it. A level where a character walks and a bee flies then costs a few
// small regions a frame instead of every large picture blended again.
//
// A command counts as unchanged when the last frame drew the very same one
// and everything unchanged before it kept its order, so a pixel outside the
// regions is covered by the same commands in the same order as before.
//
// When the whole screen is drawn again over a scene that stays as it is (a
// popup fading in over the level), the scene is painted once into a picture
// of its own and each frame starts from a copy of it; a dim filled over the
// whole screen first is worked into that copy with the renderer's own
// arithmetic, many pixels at a time, instead of blended pixel by pixel.
// Under such a dim the scene is everything under it, from the dim's first
// frame (taken from the last frame's picture where that differs from it only
// in places); when what lies under it moves (the level playing on under a
// popup), its picture is painted again only where that changed, and only
// there dimmed again while the dim holds. While a scene is kept, a frame that
// changes a large part of the screen (the end of a fade) starts from it too.
#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/PixelPages.h"
#include "engine/render/ScaledPictures.h"

namespace engine {

class FramePainter {
 public:
  FramePainter() = default;
  ~FramePainter();
  FramePainter(const FramePainter&) = delete;
  FramePainter& operator=(const FramePainter&) = delete;

  // Above this share of the screen, one redraw of everything is cheaper.
  static constexpr double kWholeShare = 0.6;
  // Above this share, while a scene is kept under a popup, one redraw from
  // it is cheaper than the regions with every layer under the dim again.
  static constexpr double kOverSceneShare = 0.1;

  // Draws `list` into the renderer's current target of `width` by `height`
  // pixels; `keepsPicture` says whether that target still holds the last
  // frame painted here (and so, on the software renderer, whether resampled
  // copies are kept resampled).
  // Takes the list's contents (the list comes back empty).
  void Paint(SDL_Renderer* renderer, DrawList& list, int width, int height, bool keepsPicture);
  // The next frame is drawn whole (the target lost its picture).
  void Invalidate();
  // The pixel format of the screen painted on; a scene standing under a
  // fade is kept as a picture only on RGB888 screens.
  void SetOutputFormat(Uint32 format) { outputFormat_ = format; }
  // The pixels the renderer draws on, when they can be written straight
  // (the software renderer's window); none otherwise. Blended pictures and
  // fills, and over a kept scene the scene (dimmed), are then written there by hand.
  void SetOutputSurface(SDL_Surface* surface) { output_ = surface; }

  // Whether the last frame was the one before it again: then nothing was
  // drawn and nothing needs showing.
  bool lastUnchanged() const { return unchanged_; }
  // The regions drawn last frame; the whole screen when it was drawn whole.
  const std::vector<SDL_Rect>& lastRegions() const { return regions_; }
  int64_t lastPixels() const;
  // Whether the last frame started from the picture of the scene under it.
  bool lastOverScene() const { return overScene_; }

 private:
  // The regions where the first `nowCount` commands of `now` differ from
  // the first `wasCount` of the last frame's list, put in `regions` (empty
  // before), merged where they touch and cut to the screen.
  void FindChanges(const DrawList& now, size_t nowCount, size_t wasCount, std::vector<SDL_Rect>& regions);
  static void Merge(std::vector<SDL_Rect>& regions);
  bool SameAsLast(const DrawList& list) const;
  // Whether `regions` cover more than kWholeShare of the screen.
  bool MostOfScreen(const std::vector<SDL_Rect>& regions) const;
  // The whole screen from the kept scene and the commands after it; false
  // when there is no scene to keep (then everything is drawn as usual).
  bool PaintOverScene(SDL_Renderer* renderer, const DrawList& list, bool& exact);
  bool MakeScene(SDL_Renderer* renderer, const DrawList& list, size_t count, bool underDim);
  // The screen still shows the last frame, which may differ from the scene
  // only in a few places (what a popup's dim hides from its first frame on,
  // what moved): the scene is that picture, painted again where it differs.
  // False when most of it differs, or the screen's pixels cannot be read.
  bool SceneFromLastFrame(SDL_Renderer* renderer, const DrawList& list, size_t count);
  // The scene's first `count` commands painted again in `changed`, and read back.
  bool RepaintScene(SDL_Renderer* renderer, const DrawList& list, size_t count, const std::vector<SDL_Rect>& changed,
                    bool& exact);
  // The scene's pixels in `area`, dimmed by `dim` when there is one, put in the texture showing it.
  bool ShowScene(const SDL_Rect& area, const SDL_Color* dim);
  // Commands [0, count) of `list` in each of `regions`, clipped to it.
  void PaintRegions(SDL_Renderer* renderer, const DrawList& list, const std::vector<SDL_Rect>& regions,
                    size_t count, ScaledPictures* scaled, bool& exact);
  // A plain blended copy within `clip` straight on the output, from the
  // texture's own pixels: false when it is none, or they cannot be had.
  bool CopyOnScreen(SDL_Renderer* renderer, const DrawCommand& c, const SDL_Rect& clip);
  // A blended fill within `clip` straight on the output, as the renderer's
  // own fill rounds (a popup's dim over what moves under it); false for others.
  bool FillOnScreen(SDL_Renderer* renderer, const DrawCommand& c, const SDL_Rect& clip);
  // Command `i` of `list` within `clip`, straight on the output where it can
  // be written there (a plain, resampled, tinted, faded or turned picture, a
  // blended fill), else by the renderer.
  void Draw(SDL_Renderer* renderer, const DrawList& list, size_t i, const SDL_Rect& clip, ScaledPictures* scaled,
            bool& exact);
  void DropScene();
  // Whether the output's pixels are this frame's size and format and blend as ours do.
  bool Writable() const;
  // The scene, dimmed by `dim` when there is one, written over the whole
  // output but `skip` (which what follows overwrites).
  void WriteScene(SDL_Renderer* renderer, const SDL_Color* dim, const SDL_Rect& skip);
  // Draws `c` within `clip` straight on the output when it is a blended
  // picture the renderer would draw from a picture of ours (resampled,
  // tinted or faded): false when it is not, or its pixels cannot be had.
  bool BlendedCopyOnScreen(SDL_Renderer* renderer, const DrawCommand& c, const SDL_Rect& clip);
  // Commands [from, to) of `list` over the whole screen, each in its own clip.
  void ReplayOverScreen(SDL_Renderer* renderer, const DrawList& list, size_t from, size_t to, bool& exact);

  DrawList previous_;
  std::unique_ptr<ScaledPictures> scaled_;
  bool valid_ = false;
  bool unchanged_ = false;
  int width_ = 0, height_ = 0;
  std::vector<SDL_Rect> regions_;
  std::vector<std::pair<uint64_t, uint32_t>> byHash_;  // the last list's commands by hash, then index
  // The scene under what changes: the first `sceneCount_` commands of the
  // list, painted alone, as pixels in the screen's format, and a texture
  // showing them (or them dimmed) each frame where the screen's own pixels
  // cannot be written.
  Uint32 outputFormat_ = SDL_PIXELFORMAT_UNKNOWN;
  SDL_Surface* output_ = nullptr;
  bool overScene_ = false;
  size_t sceneCount_ = 0;
  size_t lastPrefix_ = 0;  // the commands the last whole redraw shared with the frame before it
  PixelPages scene_;  // width_ by height_, RGB888
  bool sceneUnderDim_ = false;  // the scene is what lies under a dim, and may change
  SDL_Texture* shown_ = nullptr;
  uint32_t shownDim_ = 0;  // the dim `shown_` holds, 0 for the plain scene, ~0 for nothing yet
};

}  // namespace engine
