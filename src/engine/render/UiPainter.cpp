/*
 * Two walks go over each active canvas: the first gathers the colours that enabled widgets give to
 * images, the second draws the images and labels with them. Both kinds of drawing turn a node's
 * place on the canvas into screen quads for the batch, and a label passes through DrawText, which
 * takes its broken lines from LinesOf and breaks them with Wrap only when no layout fits. The
 * layouts live across frames and are swept by frame number, while the canvas list, the tints and
 * the caret are worked out afresh in each Draw that finds an event system.
 */
#include "engine/render/UiPainter.h"

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Text.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureAtlas.h"
#include "engine/core/Time.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UILayout.h"

namespace engine {
namespace {
Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

// The frame counter rises even when there is no event system to draw, so old layouts still age and
// get swept.
void UiPainter::Draw(SpriteBatch& batch) {
  // Layouts of texts not drawn for three seconds go (a changing label leaves one a value).
  if (++frame_ % 60 == 0) {
    // A sweep comes every 60 frames and drops what is more than 180 frames old. A layout last used
    // at frame 60 is exactly 180 old at frame 240 and stays, then goes at frame 300. A text whose
    // last layout went loses its map entry too.
    for (auto it = layouts_.begin(); it != layouts_.end();) {
      std::erase_if(it->second, [&](const Layout& l) { return frame_ - l.lastUsed > 180; });
      it = it->second.empty() ? layouts_.erase(it) : std::next(it);
    }
  }
  UIEventSystem* ui = UIEventSystem::Current();
  if (!ui) return;
  canvases_.clear();
  ui->CanvasesInDrawOrder(canvases_);
  InputField* focused = ui->focused();
  // Half a second on, half off.
  caretText_ =
      focused && std::fmod(Time::realtimeAsDouble(), 1.0) < 0.5 ? focused->textComponent.get() : nullptr;
  for (Canvas* canvas : canvases_) {
    if (!canvas->isActiveAndEnabled()) continue;
    // Widgets tint the images they name, wherever those sit.
    tints_.clear();
    // This must be a walk of its own: an image may come before the widget that names it, and would
    // be drawn untinted if both were done in one walk. When two widgets name the same image, the
    // one visited last wins.
    UILayout::Visit(*canvas, [&](const UINode& node) {
      for (auto& c : node.object->components())
        if (c->drawKind() == DrawKind::Widget && c->enabled())
          if (auto* s = static_cast<Selectable*>(c.get()); Image* g = s->graphic()) tints_[g] = s->StateColor();
    });
    UILayout::Visit(*canvas, [&](const UINode& node) {
      if (node.alpha <= 0.002f) return;
      for (auto& c : node.object->components()) {
        if (!c->enabled()) continue;
        if (c->drawKind() == DrawKind::Image)
          DrawImage(batch, *canvas, node, static_cast<const Image&>(*c));
        else if (c->drawKind() == DrawKind::Text)
          DrawLabel(batch, *canvas, node, static_cast<const Text&>(*c));
      }
    });
  }
}

// The cases run from special to plain: radial fill, sliced ends, flat colour, then an ordinary
// picture. The first that applies does the drawing.
void UiPainter::DrawImage(SpriteBatch& batch, const Canvas& canvas, const UINode& node, const Image& image) {
  const AtlasRegion* region = atlas_.Find(image.sprite ? image.sprite : white_);
  if (!region) return;
  Color color = image.color;
  if (auto it = tints_.find(&image); it != tints_.end()) color = Times(color, it->second);
  color.a *= node.alpha;
  const float k = canvas.scaleFactor();
  const Vector2 scale = node.toCanvas.Scale();
  Vector2 size{node.size.x * scale.x * k, node.size.y * scale.y * k};
  // The picture takes the smaller of the two ratios, so it fits inside the node. A 200 by 100
  // picture in a 300 by 300 node gets min(1.5, 3) = 1.5 and is shown 300 by 150. The signs are
  // carried over, so a mirrored node stays mirrored.
  if (image.preserveAspect && region->width > 0 && region->height > 0) {
    const float fit = std::min(std::abs(size.x) / region->width, std::abs(size.y) / region->height);
    size = {std::copysign(region->width * fit, size.x), std::copysign(region->height * fit, size.y)};
  }
  Quad q;
  q.centre = canvas.CanvasToScreen(node.toCanvas.Apply({0, 0}));
  q.size = size;
  q.pivot = node.pivot;
  q.rotation = node.toCanvas.RotationDegrees();
  q.color = color;
  if (image.fillMethod == FillMethod::Radial360) {
    batch.DrawRadial(*region, q, Mathf::Clamp01(image.fillAmount));
    return;
  }
  Vector2 lo, hi;
  image.FilledUnitRect(lo, hi);
  // A partly filled image is not sliced, because DrawSliced has no notion of a fill and would show
  // the whole picture.
  const bool whole = lo.x <= 0 && lo.y <= 0 && hi.x >= 1 && hi.y >= 1;
  if (image.sprite && image.sliced && whole && DrawSliced(batch, *region, q)) return;
  // A plain colour (a popup's dim, a panel) is a fill: the renderer blends
  // that at a fraction of the cost of a tinted copy of a white picture.
  if (!image.sprite && q.rotation == 0 && size.x > 0 && size.y > 0) {
    // The quad's centre is where its pivot lies, so the lower corner is found by stepping back.
    // With centre 100, pivot 0.5 and size 40 the origin is 80, and a fill from 0 to 0.25 covers 80
    // to 90.
    const Vector2 origin{q.centre.x - q.pivot.x * size.x, q.centre.y - q.pivot.y * size.y};
    batch.FillRect({origin.x + lo.x * size.x, origin.y + lo.y * size.y},
                   {origin.x + hi.x * size.x, origin.y + hi.y * size.y}, color);
    return;
  }
  batch.Draw(*region, q, lo, hi);
}

bool UiPainter::DrawSliced(SpriteBatch& batch, const AtlasRegion& region, const Quad& q) {
  // The sizes are checked before the ratios below divide by them. False leaves the drawing to the
  // caller, and is returned before anything has been drawn.
  if (q.rotation != 0 || q.size.x <= 0 || q.size.y <= 0 || region.height <= 0) return false;
  // Only a picture drawn wider than its own shape needs its ends kept.
  if (q.size.x / q.size.y <= region.width / region.height + 0.01f) return false;
  // Each end is half as wide as the picture is high. A 100 by 40 region shown 200 by 40 keeps 20
  // at either end and stretches the middle 60 over 160. If the two ends would leave no middle, in
  // the texture or on the screen, the picture is drawn whole.
  const int endSource = region.rect.h / 2;  // texture pixels of each end
  const float endShown = q.size.y / 2;      // design pixels: the end at its own shape
  if (2 * endSource >= region.rect.w || 2 * endShown >= q.size.x) return false;
  const float left = q.centre.x - q.pivot.x * q.size.x;
  const struct {
    float x, w;
    int sx, sw;
  } parts[] = {{0, endShown, 0, endSource},
               {endShown, q.size.x - 2 * endShown, endSource, region.rect.w - 2 * endSource},
               {q.size.x - endShown, endShown, region.rect.w - endSource, endSource}};
  for (const auto& p : parts) {
    Quad part = q;
    part.size = {p.w, q.size.y};
    // Each part hangs from its own left edge, so the x of its centre is that edge; the vertical
    // pivot stays that of the whole quad.
    part.pivot = {0, q.pivot.y};
    part.centre = {left + p.x, q.centre.y};
    batch.Draw(region.texture, 0, SDL_Rect{region.rect.x + p.sx, region.rect.y, p.sw, region.rect.h}, part);
  }
  return true;
}

// Words are added to a line as long as it fits. A single word wider than the width is not broken
// but gets a line of its own, sticking out.
std::vector<std::string> UiPainter::Wrap(const std::string& text, int pixelSize, float width) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The test includes the end of the text, so a closing line break counts: "a\n" gives "a" and an
  // empty line, and an empty text gives one empty line.
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string para = text.substr(start, end - start);
    if (width < 0) {  // not wrapped: one line a paragraph
      lines.push_back(para);
      start = end + 1;
      continue;
    }
    std::string line;
    size_t i = 0;
    while (i < para.size()) {
      const size_t space = std::min(para.find(' ', i), para.size());
      const std::string word = para.substr(i, space - i);
      const std::string candidate = line.empty() ? word : line + " " + word;
      if (!line.empty() && static_cast<float>(text_.Measure(candidate, pixelSize)) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      i = space + 1;
    }
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The reference points into the cache and holds only until another layout is added for the same
// text or a sweep drops it, so use it before asking again.
const std::vector<std::string>& UiPainter::LinesOf(const std::string& text, int pixelSize, float width) {
  auto it = layouts_.find(text);
  if (it == layouts_.end()) it = layouts_.emplace(text, std::vector<Layout>{}).first;
  for (Layout& layout : it->second)
    if (layout.pixelSize == pixelSize && layout.width == width) {
      layout.lastUsed = frame_;
      return layout.lines;
    }
  it->second.push_back({pixelSize, width, Wrap(text, pixelSize, width), frame_});
  return it->second.back().lines;
}

void UiPainter::DrawText(SpriteBatch& batch, const std::string& text, int fontSize, Color color,
                         Vector2 alignment, bool wrap, Vector2 rectMin, Vector2 rectMax, float scale) {
  if (text.empty() || color.a <= 0.002f) return;
  // Rendered at the window's own pixel size, so text stays sharp at any window size.
  const float outputPerDesign = batch.box().scale;
  // A size 30 font at scale 1 in a window at half the design size is rendered at 15 pixels. The
  // size never goes below 4.
  const int pixelSize =
      std::max(4, static_cast<int>(std::lround(static_cast<float>(fontSize) * scale * outputPerDesign)));
  const float toDesign = 1 / outputPerDesign;
  // Measured in output pixels, like the words Wrap compares it with.
  const float width = (rectMax.x - rectMin.x) * outputPerDesign;
  const std::vector<std::string>& lines = LinesOf(text, pixelSize, wrap ? width : -1);
  const float lineHeight = static_cast<float>(pixelSize) * 1.2f * toDesign;
  // With a rectangle from 0 to 100 and a block 40 high, alignment 1 puts the top at 100, 0.5 at 70
  // and 0 at 40. Lines then go down from there.
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  // The block of lines sits in the rectangle at the alignment point.
  float top = rectMax.y - (rectMax.y - rectMin.y - blockHeight) * (1 - alignment.y);
  for (const std::string& line : lines) {
    // A line without an entry draws nothing but still takes its height, so the lines below keep
    // their places.
    if (const TextCache::Entry* e = text_.Get(line, pixelSize)) {
      const float w = static_cast<float>(e->width) * toDesign, h = static_cast<float>(e->height) * toDesign;
      const float left = rectMin.x + (rectMax.x - rectMin.x - w) * alignment.x;
      Quad q;
      q.centre = {left + w / 2, top - lineHeight / 2};
      q.size = {w, h};
      q.color = color;
      batch.Draw(e->texture, e->serial, SDL_Rect{0, 0, e->width, e->height}, q);
    }
    top -= lineHeight;
  }
}

void UiPainter::DrawLabel(SpriteBatch& batch, const Canvas& canvas, const UINode& node, const Text& text) {
  const float k = canvas.scaleFactor();
  const Vector2 scale = node.toCanvas.Scale();
  // A negative scale swaps the two corners on the screen, hence the min and max when the rectangle
  // is passed on.
  const Vector2 lo = node.RectMin(), hi = node.RectMax();
  const Vector2 a = canvas.CanvasToScreen(node.toCanvas.Apply(lo)),
                b = canvas.CanvasToScreen(node.toCanvas.Apply(hi));
  Color color = text.color;
  color.a *= node.alpha;
  // The caret is part of the string, so an empty focused field still has something to draw, and it
  // counts in wrapping and alignment.
  const std::string shown = &text == caretText_ ? text.text + "|" : text.text;
  DrawText(batch, shown, text.fontSize, color, text.AlignmentPoint(), text.wrap,
           {std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)},
           k * std::abs(scale.y));
}

}  // namespace engine
