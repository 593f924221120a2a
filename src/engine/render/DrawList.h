// One frame's drawing, written down before any of it reaches the renderer:
// copies of texture parts, textured triangles and filled rectangles, each
// with the clip it is drawn in and the output pixels it can touch. Two
// frames' lists can be compared command by command, so a painter can draw
// again only where the picture changed.
#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

struct DrawCommand {
  enum class Kind : uint8_t { Copy, Geometry, Fill };
  Kind kind = Kind::Fill;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_Texture* texture = nullptr;  // none for fills
  uint64_t serial = 0;             // tells apart textures that came back at a freed one's address
  SDL_Rect src{};                  // copies: texture pixels
  SDL_FRect dst{};                 // copies and fills: output pixels
  SDL_Color color{255, 255, 255, 255};
  uint32_t firstVertex = 0, vertexCount = 0;  // triangles, in the list's vertices
  SDL_Rect clip{};                            // output pixels
  SDL_Rect bounds{};                          // the output pixels it may change: inside the clip, maybe empty
  // The output pixels it surely overwrites, whatever was there: those of an
  // unblended copy or fill, less a pixel a side for rounding; else empty.
  SDL_Rect covers{};
  // A copy to another size than the texture part's own (in whole pixels).
  bool resampled = false;
  uint64_t hash = 0;
};

class ScaledPictures;

// The whole pixels the software renderer fills or copies a float rectangle
// to: it cuts the fractions off.
SDL_Rect DrawnPixels(const SDL_FRect& r);
// Whether `inner` lies wholly inside `outer`.
bool Contains(const SDL_Rect& outer, const SDL_Rect& inner);

class DrawList {
 public:
  void Clear();
  // Copies and fills placed at whole pixels, each edge rounded, as a renderer
  // that draws at whole pixels (the software one) needs them to meet.
  void SetWholePixels(bool whole) { wholePixels_ = whole; }
  // The clip of the commands that follow, output pixels.
  void SetClip(const SDL_Rect& clip) { clip_ = clip; }
  void Copy(SDL_Texture* texture, uint64_t serial, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color color,
            SDL_BlendMode blend);
  // A list of triangles (three vertices each), tinted by the vertices' colours.
  void Triangles(SDL_Texture* texture, uint64_t serial, const SDL_Vertex* vertices, int count,
                 SDL_BlendMode blend);
  void Fill(const SDL_FRect& rect, SDL_Color color, SDL_BlendMode blend);

  // Whether command `i` draws over all of `area` without blending (an
  // unblended picture or fill, within its clip), as the software renderer
  // places it.
  bool Overwrites(size_t i, const SDL_Rect& area) const;
  // Leaves out every command that a later one surely overwrites whole (the
  // game under a full-screen ad): it neither shows nor changes the picture.
  void DropHidden();

  const std::vector<DrawCommand>& commands() const { return commands_; }
  size_t size() const { return commands_.size(); }
  // The triangles' vertices of a geometry command of this list.
  const SDL_Vertex* vertices(const DrawCommand& c) const { return vertices_.data() + c.firstVertex; }
  // Whether command `i` here draws exactly what command `j` of `other` draws.
  bool Same(size_t i, const DrawList& other, size_t j) const;
  // Draws command `i` within `clip` (already inside the command's own);
  // resampled copies come from `scaled` when there is one. False when a
  // resampled copy had to be drawn straight after all.
  bool Replay(SDL_Renderer* renderer, size_t i, const SDL_Rect& clip, ScaledPictures* scaled) const;

 private:
  void Finish(DrawCommand& c, SDL_Rect reach);
  std::vector<DrawCommand> commands_;
  std::vector<SDL_Vertex> vertices_;
  SDL_Rect clip_{0, 0, 1 << 20, 1 << 20};
  bool wholePixels_ = false;
};

}  // namespace engine
