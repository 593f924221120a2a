// Shows the ad network's ads in the window: the banner along the bottom of the
// screen and a full-screen ad (or the ad inspector) over everything, with its
// countdown and, once it may be closed, a close button. While a full-screen ad
// shows it takes the pointer, so the game under it sees nothing: in the window
// and headless alike, whoever queues the pointer (the window, a script, a driver).
#pragma once
#include "engine/core/Input.h"
#include "engine/core/Math.h"

namespace engine {
class SpriteBatch;
class TextureAtlas;
class UiPainter;
}  // namespace engine

class AdOverlay {
 public:
  // Where the close button sits on the design screen, and how far a tap may miss it.
  static constexpr engine::Vector2 kClosePosition{975, 1815};
  static constexpr float kCloseRadius = 70;

  AdOverlay() = default;
  AdOverlay(const AdOverlay&) = delete;
  AdOverlay& operator=(const AdOverlay&) = delete;
  ~AdOverlay();

  static void Draw(engine::SpriteBatch& batch, engine::UiPainter& ui, const engine::TextureAtlas& atlas);
  // The input's pointer filter: true while a full-screen ad takes the pointer.
  bool Filter(engine::Input::PointerPhase phase, engine::Vector2 design);
  // Puts Filter in front of `input` until the overlay goes.
  void TakePointerFrom(engine::Input& input);

 private:
  bool pressedOnClose_ = false;
  engine::Input* input_ = nullptr;
};
