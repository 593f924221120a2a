// Where a frame is drawn. The null back end draws nothing and costs nothing;
// the window back end draws through SDL2.
#pragma once
#include <string>

namespace engine {

class World;

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void Render(World& world) = 0;
  // Saves the last drawn frame as a PNG; false when there is nothing to save.
  virtual bool SaveScreenshot(const std::string& path) { return false; }
  // Whether the last frame drawn differs from the one on the screen (one
  // that does not need not be shown).
  virtual bool FrameChanged() const { return true; }
};

class NullRenderBackend : public RenderBackend {
 public:
  void Render(World&) override {}
};

}  // namespace engine
