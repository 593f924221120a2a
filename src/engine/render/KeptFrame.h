// How the last frame's picture is kept for the next, so that only what
// changed is drawn again. The software renderer draws in the window's own
// pixels, which stay. An OpenGL or OpenGL ES screen is certain to hold
// nothing after it is presented; many keep it all the same (a software
// rasteriser presenting by copying its back buffer out), which is tried once:
// three near-black frames, each read back after it was presented. Where the
// screen keeps nothing, the frame is painted in a target texture, which does
// keep what was drawn in it, and that is copied onto the screen: one plain
// copy in place of every layer (dearer than drawing on a screen that keeps
// its picture: a whole screen of texture a frame).
#pragma once
#include <SDL2/SDL.h>

namespace engine {

class KeptFrame {
 public:
  enum class Keeping {
    Screen,   // the screen keeps its picture
    Picture,  // a kept picture, copied onto the screen
    None,     // every frame drawn whole
  };
  // How `renderer`'s frames are kept (its screen tried with three frames, presented).
  static Keeping For(SDL_Renderer* renderer);

  explicit KeptFrame(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~KeptFrame();
  KeptFrame(const KeptFrame&) = delete;
  KeptFrame& operator=(const KeptFrame&) = delete;

  // Draws from now on into the kept picture, `width` by `height` (made anew
  // at another size, so then holding nothing); false when none can be made,
  // and the frame is drawn on the screen.
  bool Begin(int width, int height);
  // Draws on the screen again; with `show`, after copying the kept picture onto it.
  void End(bool show);
  SDL_Texture* texture() const { return texture_; }

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0, height_ = 0;
};

}  // namespace engine
