// The puzzle's pieces: block cells, hold cells, bombs, ground, the hand
// pointer and the effect particles.
#include <cmath>

#include "content/GameArt.h"

namespace content {
using namespace engine;
namespace {

struct BlockColour {
  const char* name;
  Color face;
};
constexpr BlockColour kBlocks[] = {
    {"red", Rgb(235, 87, 87)},    {"orange", Rgb(247, 150, 62)}, {"yellow", Rgb(246, 205, 70)},
    {"green", Rgb(102, 196, 92)}, {"blue", Rgb(72, 144, 226)},   {"purple", Rgb(155, 107, 214)},
    {"pink", Rgb(240, 120, 180)}, {"cyan", Rgb(64, 200, 210)},
};

// A chunky toy brick: dark rim, lighter top bevel, a glossy spot.
void PaintBlock(PixelImage& img, Color face) {
  img.Fill(Shape::Box(2, 2, 96, 96, 16), Shade(face, 0.62f));
  img.Fill(Shape::Box(6, 5, 88, 86, 13), Paint::Vertical(Shade(face, 1.25f), face, 5, 60));
  img.Fill(Shape::Box(14, 14, 72, 68, 10), Paint::Vertical(face, Shade(face, 0.9f), 14, 82));
  img.Fill(Shape::Ellipse(30, 26, 11, 6), Color{1, 1, 1, 0.45f});
}

void PaintBomb(PixelImage& img) {
  img.Fill(Shape::Line({58, 26}, {70, 12}, 7), Rgb(140, 100, 60));
  img.Fill(Shape::Circle(73, 10, 7), Rgb(255, 190, 40));
  img.Fill(Shape::Circle(73, 10, 3.5f), Rgb(255, 250, 200));
  img.Fill(Shape::Circle(44, 52, 34), Rgb(38, 40, 52));
  img.Fill(Shape::Circle(44, 52, 30), Paint::Radial(Rgb(90, 95, 120), Rgb(30, 32, 42), 34, 40, 36));
  img.Fill(Shape::Box(48, 18, 18, 14, 4), Rgb(70, 74, 90));
  img.Fill(Shape::Ellipse(32, 40, 8, 5), Color{1, 1, 1, 0.5f});
}

// Earth with a grass top, tiled across the ground pieces.
void PaintGround(PixelImage& img, float w, float h) {
  img.Fill(Shape::Box(0, 0, w, h), Paint::Vertical(Rgb(170, 112, 70), Rgb(120, 76, 48), 0, h));
  for (float x = 18; x < w; x += 46)
    for (float y = 40; y < h; y += 38)
      img.Fill(Shape::Ellipse(x + std::fmod(y, 23.0f), y, 7, 4), Rgb(140, 92, 58));
  img.Fill(Shape::Box(0, 0, w, 22, 0), Rgb(96, 178, 72));
  for (float x = 0; x < w; x += 20) img.Fill(Shape::Circle(x + 10, 22, 10), Rgb(96, 178, 72));
  img.Fill(Shape::Box(0, 0, w, 8), Rgb(130, 206, 96));
}

void PaintHand(PixelImage& img) {
  const Color skin = Rgb(255, 214, 180), line = Rgb(120, 80, 60);
  auto finger = [&](Vector2 a, Vector2 b, float wdt) {
    img.Fill(Shape::Line(a, b, wdt + 6), line);
    img.Fill(Shape::Line(a, b, wdt), skin);
  };
  finger({40, 20}, {40, 70}, 18);  // the pointing finger
  img.Fill(Shape::Box(29, 60, 56, 58, 20), line);
  img.Fill(Shape::Box(32, 63, 50, 52, 17), skin);
  finger({58, 66}, {58, 80}, 15);
  finger({72, 70}, {72, 84}, 14);
  finger({30, 90}, {16, 76}, 14);
  img.Fill(Shape::Circle(40, 20, 6), Rgb(255, 235, 220));
}

void PaintStar(PixelImage& img, float size, Color c) {
  std::vector<Vector2> pts;
  const float cx = size / 2, cy = size / 2;
  for (int i = 0; i < 10; ++i) {
    const float r = (i % 2 == 0 ? 0.48f : 0.2f) * size, a = -1.5708f + static_cast<float>(i) * 0.6283f;
    pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  img.Fill(Shape::Polygon(pts), c);
}

// The marks a dragged block's drop preview sets over the block itself. Each
// is a white stroke in a dark rim, so it shows on every block colour and on
// the gap alike, and each kind has its own shape, so none is told by its hue
// alone: a closed outline where a cell would fill the gap, a broken one
// where it would stand out of it over the sky, a cross on a cell that
// refuses the drop.
void Outline(PixelImage& img, Color rim) {
  img.Fill(Shape::Ring(Shape::Box(8, 8, 84, 84, 13), 14), rim);
  img.Fill(Shape::Ring(Shape::Box(8, 8, 84, 84, 13), 6), Color{1, 1, 1, 1});
}

void AddDropMarks(std::vector<SpriteArt>& out) {
  out.push_back({"drop_fits", 100, 100, 1, [](PixelImage& img) { Outline(img, Rgb(22, 84, 40)); }});
  out.push_back({"drop_sticks_out", 100, 100, 1, [](PixelImage& img) {
                   Outline(img, Rgb(40, 44, 60));
                   // Three dashes a side: the corners and the middles stay.
                   for (float at : {22.0f, 62.0f}) {
                     img.Erase(Shape::Box(at, -2, 16, 24));
                     img.Erase(Shape::Box(at, 78, 16, 24));
                     img.Erase(Shape::Box(-2, at, 24, 16));
                     img.Erase(Shape::Box(78, at, 24, 16));
                   }
                 }});
  out.push_back({"drop_refused", 100, 100, 1, [](PixelImage& img) {
                   auto cross = [&](float width, Color c) {
                     img.Fill(Shape::Line({22, 22}, {78, 78}, width), c);
                     img.Fill(Shape::Line({78, 22}, {22, 78}, width), c);
                   };
                   cross(26, Rgb(120, 16, 24));
                   cross(13, Color{1, 1, 1, 1});
                 }});
}

}  // namespace

void AddPlayArt(std::vector<SpriteArt>& out) {
  for (const BlockColour& b : kBlocks)
    out.push_back({b.name, 100, 100, 1, [c = b.face](PixelImage& i) { PaintBlock(i, c); }});
  // A hold cell: a slot in the dark back wall of the gap, opaque to its square
  // edge so that a deep gap shows its wall and never the hills behind the
  // scene. It reaches 2 pixels past its cell on each side: neighbours overlap,
  // and no seam of the scene shows between them at any scale.
  out.push_back({"hold", 104, 104, 1, [](PixelImage& img) {
                   img.Fill(Shape::Box(0, 0, 104, 104), Rgb(58, 50, 60));
                   img.Fill(Shape::Box(5, 5, 94, 94, 14), Rgb(44, 38, 48));
                   img.Fill(Shape::Ring(Shape::Box(10, 10, 84, 84, 11), 4), Rgb(132, 126, 138));
                 }});
  AddDropMarks(out);
  // The soft shadow a lifted block's cell casts on the scene, drawn 0.06
  // right of its cell and 0.18 below it (Block::kShadowOffset): darkest in the
  // middle, fading towards its rounded edge, and cut away where its own cell
  // covers it, so a block seen through while dragged does not show it inside.
  out.push_back({"block_shadow", 100, 100, 0.5f, [](PixelImage& img) {
                   for (int step = 0; step < 6; ++step) {
                     const float in = 2.0f * static_cast<float>(step);
                     img.Fill(Shape::Box(in, in, 100 - 2 * in, 100 - 2 * in, 20 - in), Color{0.08f, 0.06f, 0.1f, 0.11f});
                   }
                   img.Erase(Shape::Box(2 - 6, 2 - 18, 96, 96, 16));
                 }});
  out.push_back({"bomb", 90, 90, 1, PaintBomb});
  // A ground cell inside the grid overlaps its neighbours as a hold cell does.
  out.push_back({"ground", 104, 104, 1, [](PixelImage& i) { PaintGround(i, 104, 104); }});
  for (const char* name : {"ground_left", "ground_right"})
    out.push_back({name, 400, 400, 0.5f, [](PixelImage& i) { PaintGround(i, 400, 400); }});
  out.push_back({"ground_mid", 400, 100, 0.5f, [](PixelImage& i) {
                   i.Fill(Shape::Box(0, 0, 400, 100),
                          Paint::Vertical(Rgb(120, 76, 48), Rgb(90, 56, 36), 0, 100));
                 }});
  out.push_back({"hand", 100, 120, 1, PaintHand});
  out.push_back({"spark", 48, 48, 1, [](PixelImage& i) {
                   i.Fill(Shape::Circle(24, 24, 23),
                          Paint::Radial(Rgb(255, 250, 210), Rgb(255, 140, 30, 0), 24, 24, 23));
                 }});
  out.push_back({"smoke", 64, 64, 1, [](PixelImage& i) {
                   i.Fill(Shape::Circle(32, 32, 31),
                          Paint::Radial(Rgb(120, 120, 120, 200), Rgb(80, 80, 80, 0), 32, 32, 31));
                 }});
  out.push_back({"confetti", 24, 14, 1, [](PixelImage& i) {
                   i.Fill(Shape::Box(0, 0, 24, 14, 3), Color{1, 1, 1, 1});
                 }});
  out.push_back({"star", 64, 64, 1, [](PixelImage& i) { PaintStar(i, 64, Rgb(255, 212, 60)); }});
}

}  // namespace content
