// Interface art: panels, buttons, bars, toggles, icons, the loading screen and
// the stand-in advertisements. Pieces meant to be tinted are painted light.
#include <cmath>

#include "content/GameArt.h"

namespace content {
using namespace engine;
namespace {

const Color kInk = Rgb(60, 48, 70);
const Color kWhite = Rgb(255, 255, 255);

// A raised button: the dark base reaches the bottom edge while the face stops 12 pixels above it,
// leaving a lip. For 400 by 140 the corner radius is 49 and the gloss runs from 29.4 to 370.6,
// centred across the face.
void Button(PixelImage& img, float w, float h, Color c) {
  const float r = h * 0.35f;
  img.Fill(Shape::Box(0, 6, w, h - 6, r), Shade(c, 0.6f));
  img.Fill(Shape::Box(0, 0, w, h - 12, r), Paint::Vertical(Shade(c, 1.2f), c, 0, h - 12));
  img.Fill(Shape::Box(r * 0.6f, 8, w - r * 1.2f, (h - 12) * 0.3f, r * 0.4f), Color{1, 1, 1, 0.35f});
}

using IconPainter = void (*)(PixelImage&);
// Icons are white on transparent, 100 by 100, so a tint colours them.
struct Icon {
  const char* name;
  IconPainter paint;
};
// AddUiArt registers whatever stands here, so a new icon needs just an entry. The painters must
// capture nothing, or they would not convert to the plain function pointer.
const Icon kIcons[] = {
    {"icon_undo",
     [](PixelImage& i) {
       i.Fill(Shape::Ring(Shape::Circle(54, 56, 28), 12), kWhite);
       // Cuts away the ring's lower left quarter. The arrowhead falls in that same area, so it has
       // to be painted after the erase.
       i.Erase(Shape::Box(14, 56, 44, 40));
       i.Fill(Shape::Polygon({{10, 56}, {46, 56}, {28, 80}}), kWhite);
     }},
    {"icon_settings",
     [](PixelImage& i) {
       for (int k = 0; k < 8; ++k) {
         // 0.785 is about an eighth of a turn, which spaces the eight teeth evenly. They run 40
         // out from the centre and the disc of radius 30 covers their inner part, so just the ends
         // stand out.
         const float a = static_cast<float>(k) * 0.785f;
         i.Fill(Shape::Line({50, 50}, {50 + 40 * std::cos(a), 50 + 40 * std::sin(a)}, 18), kWhite);
       }
       i.Fill(Shape::Circle(50, 50, 30), kWhite);
       // The hub is painted grey, not erased, so it stays opaque and takes the tint as a darker
       // shade.
       i.Fill(Shape::Circle(50, 50, 12), Rgb(120, 120, 140));
     }},
    {"icon_clock",
     [](PixelImage& i) {
       i.Fill(Shape::Ring(Shape::Circle(50, 54, 36), 10), kWhite);
       i.Fill(Shape::Line({50, 54}, {50, 32}, 8), kWhite);
       i.Fill(Shape::Line({50, 54}, {66, 62}, 8), kWhite);
       i.Fill(Shape::Box(42, 4, 16, 12, 3), kWhite);
     }},
    {"icon_next",
     [](PixelImage& i) {
       // The shaft runs on to x = 70, inside the head that starts at 56, so no gap opens between
       // them.
       i.Fill(Shape::Line({16, 50}, {70, 50}, 16), kWhite);
       i.Fill(Shape::Polygon({{56, 20}, {90, 50}, {56, 80}}), kWhite);
     }},
    {"icon_skip",
     [](PixelImage& i) {
       i.Fill(Shape::Polygon({{12, 20}, {48, 50}, {12, 80}}), kWhite);
       i.Fill(Shape::Polygon({{46, 20}, {82, 50}, {46, 80}}), kWhite);
       i.Fill(Shape::Box(80, 20, 10, 60, 3), kWhite);
     }},
    {"icon_retry",
     [](PixelImage& i) {
       i.Fill(Shape::Ring(Shape::Circle(50, 52, 30), 12), kWhite);
       // Opens the ring's upper right quarter; the arrowhead overlaps the opening and so comes
       // after it.
       i.Erase(Shape::Box(50, 10, 40, 34));
       i.Fill(Shape::Polygon({{56, 6}, {86, 26}, {56, 46}}), kWhite);
     }},
    {"icon_close",
     [](PixelImage& i) {
       i.Fill(Shape::Line({22, 22}, {78, 78}, 16), kWhite);
       i.Fill(Shape::Line({78, 22}, {22, 78}, 16), kWhite);
     }},
    {"icon_ad",
     [](PixelImage& i) {
       i.Fill(Shape::Box(8, 20, 84, 62, 12), kWhite);
       i.Fill(Shape::Polygon({{40, 36}, {66, 51}, {40, 66}}), Rgb(230, 90, 80));
     }},
    {"icon_sound",
     [](PixelImage& i) {
       i.Fill(Shape::Ring(Shape::Circle(56, 50, 22), 7), kWhite);
       i.Fill(Shape::Ring(Shape::Circle(56, 50, 36), 7), kWhite);
       // Erasing everything left of x = 60 turns the two rings into sound waves on the right. The
       // speaker lies wholly in the erased strip, so it must be painted last.
       i.Erase(Shape::Box(0, 0, 60, 100));
       i.Fill(Shape::Polygon({{12, 38}, {32, 38}, {56, 16}, {56, 84}, {32, 62}, {12, 62}}), kWhite);
     }},
    {"icon_vibrate",
     [](PixelImage& i) {
       i.Fill(Shape::Ring(Shape::Box(30, 12, 40, 76, 8), 8), kWhite);
       for (float x : {12.f, 88.f}) i.Fill(Shape::Line({x, 34}, {x, 66}, 7), kWhite);
     }},
    {"icon_nowifi",
     [](PixelImage& i) {
       for (float r : {40.f, 26.f}) {
         i.Fill(Shape::Ring(Shape::Circle(50, 78, r), 9), kWhite);
       }
       // Leaves the upper halves of the rings as signal arcs. The dot is centred on the cut at y =
       // 78 and the red stroke crosses it, so both follow the erase.
       i.Erase(Shape::Box(0, 78, 100, 22));
       i.Fill(Shape::Circle(50, 78, 7), kWhite);
       i.Fill(Shape::Line({16, 12}, {84, 88}, 10), Rgb(240, 80, 80));
     }},
    {"icon_home",
     [](PixelImage& i) {
       i.Fill(Shape::Polygon({{50, 10}, {92, 48}, {8, 48}}), kWhite);
       // The walls start at y = 44, above the roof's base at 48, so that the two shapes join.
       i.Fill(Shape::Box(20, 44, 60, 46, 4), kWhite);
     }},
};

void Toggle(PixelImage& img, bool on) {
  img.Fill(Shape::Box(0, 0, 160, 80, 40), on ? Rgb(100, 200, 100) : Rgb(170, 170, 180));
  // The knob's centre sits 40 from either end of the 160 wide track, the same as the track's
  // corner radius, so its radius of 32 leaves an even 8 pixel margin.
  img.Fill(Shape::Circle(on ? 120 : 40, 40, 32), kWhite);
}

// The network stand-in's advertisements: bright, plainly ads, not the game.
void AdCreative(PixelImage& img, int n) {
  // The parameter n indexes this array and must be 0, 1 or 2; the background, the turn of the
  // circles and the middle shape all follow from it.
  const Color bg[] = {Rgb(255, 120, 80), Rgb(90, 140, 255), Rgb(120, 200, 120)};
  img.Fill(Shape::Box(0, 0, 800, 1000, 40), Paint::Vertical(Shade(bg[n], 1.2f), Shade(bg[n], 0.8f), 0, 1000));
  for (int k = 0; k < 6; ++k) {
    // 1.047 is about a sixth of a turn, so the six circles form an even ring. Adding n radians
    // turns the ring differently for each advertisement: with n = 1 the first circle is at about
    // 540, 669.
    const float a = static_cast<float>(k) * 1.047f + static_cast<float>(n);
    img.Fill(Shape::Circle(400 + 260 * std::cos(a), 450 + 260 * std::sin(a), 50), Color{1, 1, 1, 0.35f});
  }
  if (n == 0) img.Fill(Shape::Circle(400, 450, 170), Rgb(255, 230, 90));
  if (n == 1) img.Fill(Shape::Polygon({{400, 250}, {580, 600}, {220, 600}}), Rgb(255, 255, 255));
  if (n == 2) img.Fill(Shape::Box(240, 300, 320, 320, 60), Rgb(255, 255, 255));
}

}  // namespace

// Appends the interface sprites to the caller's list without clearing it. Painters are stored, not
// run. They draw in the width and height given beside the name, whatever the factor after them:
// bg_loading fills 1080 by 1920 although its factor is 0.25.
void AddUiArt(std::vector<SpriteArt>& out) {
  out.push_back({"ui_white", 16, 16, 1, [](PixelImage& i) { i.Fill(Shape::Box(0, 0, 16, 16), kWhite); }});
  out.push_back({"ui_panel", 900, 1000, 0.6f, [](PixelImage& i) {
                   // The brown base shows as a 20 pixel lip, because the face above ends at 980 of
                   // 1000. The ring is inset 18 from the face on all sides: 900 - 36 = 864 and 980
                   // - 36 = 944.
                   i.Fill(Shape::Box(0, 10, 900, 990, 60), Rgb(150, 110, 90));
                   i.Fill(Shape::Box(0, 0, 900, 980, 60), Rgb(255, 246, 228));
                   i.Fill(Shape::Ring(Shape::Box(18, 18, 864, 944, 46), 6), Rgb(240, 214, 180));
                 }});
  out.push_back(
      {"ui_ribbon", 700, 140, 0.6f, [](PixelImage& i) {
         // The notched tails are painted before the band, which starts at x = 50 and covers their
         // inner ends up to 80. The right tail mirrors the left, with x taken from 700.
         i.Fill(Shape::Polygon({{0, 30}, {80, 30}, {80, 130}, {0, 130}, {40, 80}}), Rgb(190, 60, 60));
         i.Fill(Shape::Polygon({{700, 30}, {620, 30}, {620, 130}, {700, 130}, {660, 80}}), Rgb(190, 60, 60));
         i.Fill(Shape::Box(50, 0, 600, 116, 20), Rgb(235, 90, 80));
       }});
  out.push_back(
      {"ui_button", 400, 140, 0.6f, [](PixelImage& i) { Button(i, 400, 140, Rgb(235, 235, 235)); }});
  const std::pair<const char*, Color> colours[] = {{"green", Rgb(90, 190, 80)},
                                                   {"blue", Rgb(70, 140, 230)},
                                                   {"orange", Rgb(245, 160, 50)},
                                                   {"red", Rgb(230, 80, 70)}};
  // The colour is copied into the painter because the colours array is local and gone by the time
  // the painter is called.
  for (const auto& [name, colour] : colours)
    out.push_back({std::string("ui_button_") + name, 400, 140, 0.6f,
                   [c = colour](PixelImage& i) { Button(i, 400, 140, c); }});
  out.push_back({"ui_button_round", 140, 140, 1, [](PixelImage& i) {
                   // The base reaches down to 74 + 66 = 140 and the face to 66 + 64 = 130, which
                   // leaves a 10 pixel lip.
                   i.Fill(Shape::Circle(70, 74, 66), Rgb(40, 90, 150));
                   i.Fill(Shape::Circle(70, 66, 64),
                          Paint::Vertical(Rgb(110, 180, 250), Rgb(60, 130, 220), 0, 130));
                 }});
  out.push_back({"ui_pill", 320, 110, 0.6f, [](PixelImage& i) {
                   // A corner radius of 55, half the height, makes the ends full half circles.
                   i.Fill(Shape::Box(0, 0, 320, 110, 55), Color{0.1f, 0.1f, 0.2f, 0.45f});
                 }});
  // The countdown's pill with a clock at its left, painted light so that the
  // HUD tints it (dark while time is left, red in the last seconds).
  out.push_back({"ui_timer", 260, 110, 0.6f, [](PixelImage& i) {
                   i.Fill(Shape::Box(0, 4, 260, 106, 50), Color{0.55f, 0.55f, 0.6f, 1});
                   i.Fill(Shape::Box(0, 0, 260, 100, 50), Paint::Vertical(kWhite, Rgb(215, 215, 225), 0, 100));
                   i.Fill(Shape::Ring(Shape::Circle(50, 50, 30), 7), kWhite);
                   i.Fill(Shape::Line({50, 50}, {50, 30}, 6), kWhite);
                   i.Fill(Shape::Line({50, 50}, {64, 58}, 6), kWhite);
                 }});
  // What the test ad network's ads show: the advertised game's icon (a gap
  // with a block dropping in) and the small ad mark in a panel's corner.
  out.push_back({"adnetwork/native_icon", 180, 180, 0.6f, [](PixelImage& i) {
                   i.Fill(Shape::Box(0, 0, 180, 180, 40), Paint::Vertical(Rgb(120, 200, 255), Rgb(60, 130, 220), 0, 180));
                   i.Fill(Shape::Box(20, 120, 140, 40, 8), Rgb(140, 95, 60));
                   // Cuts through the sky as well as the ground, so the gap is transparent. It is
                   // 40 wide and starts at x = 70, exactly like the two blocks above it.
                   i.Erase(Shape::Box(70, 120, 40, 40));
                   i.Fill(Shape::Box(70, 60, 40, 40, 8), Rgb(250, 200, 70));
                   i.Fill(Shape::Box(70, 20, 40, 40, 8), Rgb(240, 110, 90));
                 }});
  out.push_back({"adnetwork/ad_choices", 120, 48, 0.6f, [](PixelImage& i) {
                   i.Fill(Shape::Box(0, 0, 120, 48, 10), Rgb(250, 200, 70));
                   i.Fill(Shape::Ring(Shape::Circle(24, 24, 14), 4), kInk);
                   i.Fill(Shape::Box(22, 20, 4, 14), kInk);
                   i.Fill(Shape::Circle(24, 14, 3), kInk);
                   i.Fill(Shape::Polygon({{50, 14}, {62, 34}, {74, 14}}), kInk);
                   i.Fill(Shape::Polygon({{80, 34}, {92, 14}, {104, 34}}), kInk);
                 }});
  out.push_back({"ui_bar_bg", 720, 64, 0.6f, [](PixelImage& i) {
                   i.Fill(Shape::Box(0, 0, 720, 64, 32), Rgb(60, 50, 80));
                   // The trough is inset by 6, which leaves 708 by 52, the size of ui_bar_fill.
                   // Change the two sprites together, or a full bar will no longer fit.
                   i.Fill(Shape::Box(6, 6, 708, 52, 26), Rgb(30, 24, 44));
                 }});
  out.push_back({"ui_bar_fill", 708, 52, 0.6f, [](PixelImage& i) {
                   i.Fill(Shape::Box(0, 0, 708, 52, 26),
                          Paint::Vertical(Rgb(150, 235, 110), Rgb(70, 180, 60), 0, 52));
                   i.Fill(Shape::Box(20, 6, 668, 12, 6), Color{1, 1, 1, 0.4f});
                 }});
  out.push_back({"ui_toggle_on", 160, 80, 1, [](PixelImage& i) { Toggle(i, true); }});
  out.push_back({"ui_toggle_off", 160, 80, 1, [](PixelImage& i) { Toggle(i, false); }});
  out.push_back({"ui_input", 600, 110, 0.6f, [](PixelImage& i) {
                   i.Fill(Shape::Box(0, 0, 600, 110, 20), Rgb(120, 110, 130));
                   i.Fill(Shape::Box(5, 5, 590, 100, 16), kWhite);
                 }});
  out.push_back({"ui_caret", 6, 60, 1, [](PixelImage& i) { i.Fill(Shape::Box(0, 0, 6, 60), kInk); }});
  for (const Icon& icon : kIcons) out.push_back({icon.name, 100, 100, 1, icon.paint});
  out.push_back({"bg_loading", 1080, 1920, 0.25f, [](PixelImage& i) {
                   i.Fill(Shape::Box(0, 0, 1080, 1920),
                          Paint::Vertical(Rgb(255, 190, 110), Rgb(240, 110, 130), 0, 1920));
                   for (int k = 0; k < 14; ++k) {
                     // Scatters the squares by remainders instead of random numbers, so the
                     // picture is the same on each run. For k = 4, x is 1588 % 1080 = 508 and y is
                     // 2524 % 1920 = 604.
                     const float x = static_cast<float>((k * 397) % 1080),
                                 y = static_cast<float>((k * 631) % 1920);
                     i.Fill(Shape::Box(x, y, 90, 90, 18), Color{1, 1, 1, 0.12f});
                   }
                 }});
  out.push_back(
      {"ui_logo", 800, 300, 0.6f, [](PixelImage& i) {
         const Color c[] = {Rgb(235, 87, 87), Rgb(246, 205, 70), Rgb(102, 196, 92), Rgb(72, 144, 226)};
         for (int k = 0; k < 4; ++k) {
           // Blocks start at 100, 260, 420 and 580 with 20 pixels between them, and the odd ones
           // sit 40 lower. The last ends at 720, inside the 800 wide logo.
           const float x = 100 + static_cast<float>(k) * 160;
           i.Fill(Shape::Box(x, 60 + static_cast<float>(k % 2) * 40, 140, 140, 24), Shade(c[k], 0.7f));
           i.Fill(Shape::Box(x + 6, 64 + static_cast<float>(k % 2) * 40, 128, 124, 20), c[k]);
         }
       }});
  out.push_back({"ui_banner", 1080, 170, 0.5f, [](PixelImage& i) {
                   i.Fill(Shape::Box(0, 0, 1080, 170),
                          Paint::Vertical(Rgb(250, 250, 255), Rgb(220, 225, 240), 0, 170));
                   i.Fill(Shape::Box(0, 0, 1080, 4), Rgb(180, 180, 200));
                 }});
  // Sprite names count from 1 but the painter gets n from 0, so ad_creative_1 uses the first
  // colour. The limit of 3 must match the colours in AdCreative, and n is captured by value
  // because the painter outlives the loop.
  for (int n = 0; n < 3; ++n)
    out.push_back(
        {"ad_creative_" + std::to_string(n + 1), 800, 1000, 0.5f, [n](PixelImage& i) { AdCreative(i, n); }});
}

}  // namespace content
