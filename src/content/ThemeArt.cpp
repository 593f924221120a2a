// The scenery: three backgrounds (levels pick one at random), and for each
// theme the house the character leaves and the goal building it walks to;
// and the bee of the dog theme.
#include <cmath>

#include "content/GameArt.h"

namespace content {
using namespace engine;
namespace {

// One theme's palette. The theme string also ends the names of its house and goal sprites, so
// changing it renames them.
struct ThemeLook {
  const char* theme;
  Color skyTop, skyBottom, hill, wall, roof, door, trim;
};
// The order matters: AddThemeArt counts through it to number the backgrounds and choose the house.
// Entry 0 gets bg1 and the kennel, 1 gets bg2 and the cottage, 2 gets bg3 and the tower.
constexpr ThemeLook kThemes[] = {
    {"dog", Rgb(120, 196, 240), Rgb(214, 240, 252), Rgb(140, 204, 110), Rgb(214, 160, 96), Rgb(200, 70, 60),
     Rgb(110, 70, 40), Rgb(250, 240, 220)},
    {"grandma", Rgb(250, 186, 150), Rgb(255, 236, 210), Rgb(170, 200, 120), Rgb(250, 236, 200),
     Rgb(120, 150, 200), Rgb(150, 90, 120), Rgb(255, 255, 255)},
    {"mario", Rgb(96, 150, 250), Rgb(190, 220, 255), Rgb(90, 180, 90), Rgb(200, 96, 60), Rgb(70, 70, 90),
     Rgb(90, 60, 40), Rgb(250, 220, 120)},
};

constexpr float kBgW = 1080, kBgH = 1920;

void PaintBackground(PixelImage& img, const ThemeLook& t) {
  img.Fill(Shape::Box(0, 0, kBgW, kBgH), Paint::Vertical(t.skyTop, t.skyBottom, 0, kBgH * 0.75f));
  img.Fill(Shape::Circle(860, 260, 90), Color{1, 1, 0.85f, 0.9f});
  for (auto [x, y, s] : {std::tuple{200.f, 320.f, 1.f}, {700.f, 520.f, 0.8f}, {380.f, 700.f, 0.6f}}) {
    for (auto [dx, dy, r] : {std::tuple{0.f, 0.f, 60.f}, {60.f, -25.f, 70.f}, {130.f, 5.f, 55.f}})
      img.Fill(Shape::Circle(x + dx * s, y + dy * s, r * s), Color{1, 1, 1, 0.85f});
  }
  // Land further back, behind the hills: no sky shows below its top, which
  // lies above the bottom of every level's ground (1252 at the highest, level
  // 5's), so a shallow gap's ground never floats over a wedge of sky where
  // the hills dip (where the two meet, at the screen's sides).
  img.Fill(Shape::Box(0, 1230, kBgW, kBgH - 1230), Shade(t.hill, 1.07f));
  img.Fill(Shape::Ellipse(250, 1500, 520, 260), Shade(t.hill, 1.15f));
  img.Fill(Shape::Ellipse(900, 1560, 560, 300), t.hill);
  img.Fill(Shape::Box(0, 1560, kBgW, kBgH - 1560), Shade(t.hill, 0.85f));
}

// A house 250 wide and 250 high: walls, roof, door, a window.
void PaintHouse(PixelImage& img, const ThemeLook& t, int variant) {
  const Color outline = Rgb(60, 40, 30);
  if (variant == 0) {  // a kennel with a round door and a name plate
    // The outline shapes go first and slightly larger; the wall, 6 pixels in from each side,
    // leaves them showing as a rim.
    img.Fill(Shape::Polygon({{20, 110}, {125, 20}, {230, 110}}), outline);
    img.Fill(Shape::Box(34, 100, 182, 140, 8), outline);
    img.Fill(Shape::Box(40, 104, 170, 130, 6), t.wall);
    img.Fill(Shape::Polygon({{30, 112}, {125, 30}, {220, 112}}), t.roof);
    img.Fill(Shape::Box(90, 150, 70, 84, 34), Rgb(50, 30, 20));
    img.Fill(Shape::Box(95, 116, 60, 22, 6), t.trim);
    img.Fill(Shape::Circle(125, 127, 6), t.roof);
  } else {
    img.Fill(Shape::Box(30, 100, 190, 145, 6), outline);
    img.Fill(Shape::Box(36, 104, 178, 136, 4), t.wall);
    if (variant == 1) {  // a cottage with a chimney and flower box
      // Must come before the roof below, which hides the chimney's foot and leaves its top
      // standing out of the slope.
      img.Fill(Shape::Box(160, 30, 30, 70, 3), Shade(t.roof, 0.7f));
    } else {  // a brick tower with battlements
      for (float x = 36; x < 214; x += 44) img.Fill(Shape::Box(x, 70, 26, 36, 3), t.wall);
      for (float y = 120; y < 240; y += 28)
        for (float x = 42 + std::fmod(y, 56.0f) / 2; x < 206; x += 40)
          img.Fill(Shape::Box(x, y, 30, 3), Shade(t.wall, 0.8f));
    }
    if (variant == 1) img.Fill(Shape::Polygon({{16, 108}, {125, 24}, {234, 108}}), t.roof);
    // The door and window are shared by the cottage and the tower, and follow the walls so that
    // they lie on top.
    img.Fill(Shape::Box(100, 160, 52, 80, 10), t.door);
    img.Fill(Shape::Circle(142, 204, 4), t.trim);
    img.Fill(Shape::Box(50, 130, 40, 36, 5), t.trim);
    img.Fill(Shape::Box(54, 134, 32, 28, 3), Rgb(140, 200, 240));
    if (variant == 1) {
      img.Fill(Shape::Box(46, 166, 48, 10, 3), Rgb(140, 90, 60));
      for (float x = 52; x < 92; x += 12) img.Fill(Shape::Circle(x, 164, 6), Rgb(240, 90, 120));
    }
  }
}

// The goal building: a little garden loo with a heart cut in the door, and a flag.
void PaintGoal(PixelImage& img, const ThemeLook& t) {
  const Color outline = Rgb(60, 40, 30);
  // The pole comes first so that the roof's right tip, at x = 202, lies over it.
  img.Fill(Shape::Line({200, 30}, {200, 240}, 6), Rgb(90, 90, 90));
  img.Fill(Shape::Polygon({{203, 30}, {244, 44}, {203, 58}}), t.roof);
  img.Fill(Shape::Box(40, 70, 150, 175, 8), outline);
  img.Fill(Shape::Box(46, 76, 138, 163, 6), Paint::Vertical(Shade(t.wall, 1.1f), t.wall, 76, 239));
  img.Fill(Shape::Polygon({{28, 84}, {115, 36}, {202, 84}}), t.roof);
  img.Fill(Shape::Box(78, 110, 74, 126, 8), t.door);
  // The heart is two circles and a triangle. The circles span 115 - 15 = 100 to 115 + 15 = 130,
  // the same as the triangle's base, so the sides meet without a step; keep the offsets in
  // proportion when resizing.
  const float hx = 115, hy = 132;
  img.Fill(Shape::Circle(hx - 7, hy, 8), t.trim);
  img.Fill(Shape::Circle(hx + 7, hy, 8), t.trim);
  img.Fill(Shape::Polygon({{hx - 15, hy + 2}, {hx + 15, hy + 2}, {hx, hy + 18}}), t.trim);
  img.Fill(Shape::Circle(140, 176, 4), t.trim);
}

// The bee faces left, with its head near x = 24 and its sting at 104. The sting is painted first
// so that the body covers its base, and the yellow ellipse is 4 pixels smaller than the dark one
// to leave a rim.
void PaintBeeBody(PixelImage& img) {
  img.Fill(Shape::Polygon({{88, 40}, {104, 34}, {88, 30}}), Rgb(40, 30, 20));
  img.Fill(Shape::Ellipse(54, 36, 38, 27), Rgb(40, 30, 20));
  img.Fill(Shape::Ellipse(54, 36, 34, 23), Rgb(255, 200, 40));
  for (float x : {44.f, 64.f}) img.Fill(Shape::Box(x, 12, 9, 48, 4), Rgb(40, 30, 20));
  img.Fill(Shape::Circle(24, 32, 17), Rgb(40, 30, 20));
  img.Fill(Shape::Circle(20, 28, 5), Rgb(255, 255, 255));
  img.Fill(Shape::Circle(19, 28, 2.5f), Rgb(0, 0, 0));
  img.Fill(Shape::Line({20, 16}, {12, 2}, 3), Rgb(40, 30, 20));
  img.Fill(Shape::Line({28, 16}, {32, 2}, 3), Rgb(40, 30, 20));
}

}  // namespace

void AddThemeArt(std::vector<SpriteArt>& out) {
  int variant = 0;
  for (const ThemeLook& t : kThemes) {
    const std::string theme = t.theme;
    // Smooth skies scale up without showing it, so backgrounds are painted small.
    out.push_back({"bg" + std::to_string(variant + 1), kBgW, kBgH, 0.25f,
                   [&t](PixelImage& i) { PaintBackground(i, t); }});
    out.push_back(
        {"house_" + theme, 250, 250, 1, [&t, variant](PixelImage& i) { PaintHouse(i, t, variant); }});
    out.push_back({"toilet_" + theme, 250, 250, 1, [&t](PixelImage& i) { PaintGoal(i, t); }});
    ++variant;
  }
  out.push_back({"bee_body", 110, 70, 1, PaintBeeBody});
  out.push_back({"bee_wing", 50, 36, 1, [](PixelImage& i) {
                   i.Fill(Shape::Ellipse(25, 18, 23, 16), Color{0.85f, 0.95f, 1, 0.75f});
                   i.Fill(Shape::Ring(Shape::Ellipse(25, 18, 22, 15), 2), Color{0.4f, 0.5f, 0.6f, 0.8f});
                 }});
}

}  // namespace content
