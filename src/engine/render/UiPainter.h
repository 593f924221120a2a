// Draws the screen-space interface over the world: every root canvas in its
// order, and in each the images (tinted by their widget's state, cut by their
// fill) and texts (wrapped and aligned in their rectangles) of the laid-out
// objects. A focused input field shows a blinking caret.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/render/SpriteBatch.h"

namespace engine {

class Canvas;
class Image;
class Text;
class TextCache;
class TextureAtlas;
struct UINode;

class UiPainter {
 public:
  UiPainter(const TextureAtlas& atlas, TextCache& text) : atlas_(atlas), text_(text) {}
  void Draw(SpriteBatch& batch);
  // Text in a rectangle: `centre` and `size` in design pixels of the screen,
  // `scale` design pixels per text pixel. Shared with the other overlays.
  void DrawText(SpriteBatch& batch, const std::string& text, int fontSize, Color color, Vector2 alignment,
                bool wrap, Vector2 rectMin, Vector2 rectMax, float scale);

  // Left end, stretched middle, right end (Image::sliced); false when the
  // picture needs no slicing and is to be drawn whole.
  static bool DrawSliced(SpriteBatch& batch, const AtlasRegion& region, const Quad& q);

 private:
  void DrawImage(SpriteBatch& batch, const Canvas& canvas, const UINode& node, const Image& image);
  void DrawLabel(SpriteBatch& batch, const Canvas& canvas, const UINode& node, const Text& text);
  // The lines of `text` in `width` pixels; a negative width only breaks at line ends.
  std::vector<std::string> Wrap(const std::string& text, int pixelSize, float width);
  // Wrap's lines, laid out again only when the text, its size or its width
  // change: measuring every word of every label each frame is dear.
  const std::vector<std::string>& LinesOf(const std::string& text, int pixelSize, float width);

  const TextureAtlas& atlas_;
  const Sprite white_{"ui_white"};  // images that name no sprite
  TextCache& text_;
  std::vector<Canvas*> canvases_;
  std::unordered_map<const Image*, Color> tints_;
  const Text* caretText_ = nullptr;
  struct Layout {
    int pixelSize = 0;
    float width = 0;
    std::vector<std::string> lines;
    uint64_t lastUsed = 0;
  };
  // By text; one layout for each size and width it is drawn at.
  std::unordered_map<std::string, std::vector<Layout>> layouts_;
  uint64_t frame_ = 0;
};

}  // namespace engine
