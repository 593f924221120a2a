// The three characters' body parts. Each skeleton hangs these on its bones;
// limbs are painted hanging down from their joint at the top centre.
#include "content/GameArt.h"

namespace content {
using namespace engine;
namespace {

const Color kInk = Rgb(50, 36, 30);

// One row of kLooks. The row's index is the theme number on which Head and Body branch, so
// reordering rows would give a character another one's features.
struct Look {
  const char* theme;
  Color skin, body, limb, accent;
};
constexpr Look kLooks[] = {
    {"dog", Rgb(222, 170, 110), Rgb(240, 220, 190), Rgb(200, 150, 96), Rgb(220, 60, 60)},
    {"grandma", Rgb(255, 216, 190), Rgb(200, 110, 160), Rgb(255, 216, 190), Rgb(210, 210, 220)},
    {"mario", Rgb(250, 205, 165), Rgb(240, 150, 40), Rgb(70, 110, 180), Rgb(60, 170, 90)},
};

void Eyes(PixelImage& img, float y, bool glasses) {
  // The pupils sit 1.5 right of and 1 below the centre of the whites, which makes the face look to
  // the right.
  for (float x : {30.f, 52.f}) {
    img.Fill(Shape::Circle(x, y, 7), Rgb(255, 255, 255));
    img.Fill(Shape::Circle(x + 1.5f, y + 1, 4), kInk);
    if (glasses) img.Fill(Shape::Ring(Shape::Circle(x, y, 10), 3), Rgb(120, 90, 60));
  }
  // The rings have radius 10 around x 30 and 52, so they end at 40 and begin again at 42; this
  // bridge closes the gap.
  if (glasses) img.Fill(Shape::Line({40, y}, {42, y}, 3), Rgb(120, 90, 60));
}

void Head(PixelImage& img, const Look& l, int theme) {
  if (theme == 0) {  // dog: round head, snout, nose
    // Outlines are made by painting a larger ink shape first and a smaller coloured one over it:
    // radius 35 under 32 leaves a rim of 3. Later fills cover earlier ones, so the order matters.
    img.Fill(Shape::Circle(40, 42, 35), kInk);
    img.Fill(Shape::Circle(40, 42, 32), l.skin);
    img.Fill(Shape::Ellipse(56, 56, 20, 15), l.body);
    img.Fill(Shape::Ellipse(68, 50, 8, 6), kInk);
    img.Fill(Shape::Line({52, 66}, {60, 68}, 3), kInk);
    Eyes(img, 34, false);
    return;
  }
  img.Fill(Shape::Circle(40, 44, 33), kInk);
  img.Fill(Shape::Circle(40, 44, 30), l.skin);
  if (theme == 1) {  // grandma: grey curls, glasses
    // Five curls, at x 14, 27, 40, 53 and 66. With radius 12 and steps of 13 they overlap into one
    // band.
    for (float x = 14; x <= 66; x += 13) img.Fill(Shape::Circle(x, 20, 12), l.accent);
  } else {  // explorer kid: cap with a peak
    img.Fill(Shape::Box(8, 8, 64, 24, 12), l.accent);
    img.Fill(Shape::Box(36, 24, 44, 10, 5), Shade(l.accent, 0.75f));
  }
  // Painted after the hair or cap, so that neither covers the eyes.
  Eyes(img, 44, theme == 1);
  img.Fill(Shape::Ring(Shape::Ellipse(42, 62, 9, 5), 3), kInk);
  // Spans y 56 to 62, below the glasses, whose rings end at 54. It must follow the mouth ring and
  // come before anything meant to stay visible there.
  img.Fill(Shape::Box(30, 56, 26, 6), l.skin);  // leaves the lower half of the ring: a smile
  img.Fill(Shape::Circle(22, 58, 5), Rgb(250, 150, 150, 150));
}

void Body(PixelImage& img, const Look& l, int theme) {
  // The corner radius shrinks with the box, 24 to 21, which keeps the rim even around the corners.
  img.Fill(Shape::Box(5, 5, 60, 80, 24), kInk);
  img.Fill(Shape::Box(8, 8, 54, 74, 21), l.body);
  if (theme == 1) img.Fill(Shape::Box(18, 44, 34, 30, 8), Rgb(255, 255, 255));  // apron
  if (theme == 2) {                                                             // dungarees
    img.Fill(Shape::Box(12, 46, 46, 34, 10), l.limb);
    img.Fill(Shape::Circle(22, 52, 4), Rgb(255, 220, 80));
    img.Fill(Shape::Circle(48, 52, 4), Rgb(255, 220, 80));
  }
  if (theme == 0) img.Fill(Shape::Box(10, 10, 50, 10, 5), l.accent);  // collar
}

void Limb(PixelImage& img, Color c, Color end, float w, float h) {
  // For an arm of 22 by 56 the line runs from y 11 to 45. Ink 22 wide under colour 16 wide leaves
  // 3 on each side, and the hand is a circle of radius 8 at the lower end. The width must exceed
  // 6.
  img.Fill(Shape::Line({w / 2, w / 2}, {w / 2, h - w / 2}, w), kInk);
  img.Fill(Shape::Line({w / 2, w / 2}, {w / 2, h - w / 2}, w - 6), c);
  img.Fill(Shape::Circle(w / 2, h - w / 2, w / 2 - 3), end);
}

}  // namespace

void AddCharacterArt(std::vector<SpriteArt>& out) {
  for (int t = 0; t < 3; ++t) {
    const Look& l = kLooks[t];
    const std::string n = l.theme;
    // The painters may run after this function returns: l refers to a row of the static kLooks,
    // and t is copied because the loop variable is gone by then.
    out.push_back({n + "_head", 80, 80, 1, [&l, t](PixelImage& i) { Head(i, l, t); }});
    out.push_back({n + "_body", 70, 90, 1, [&l, t](PixelImage& i) { Body(i, l, t); }});
    // The dog's arm takes the limb colour; the others use the body colour as a sleeve, with skin
    // for the hand.
    out.push_back({n + "_arm", 22, 56, 1,
                   [&l, t](PixelImage& i) { Limb(i, t == 0 ? l.limb : l.body, l.skin, 22, 56); }});
    out.push_back({n + "_leg", 26, 56, 1,
                   [&l, t](PixelImage& i) { Limb(i, l.limb, t == 0 ? l.limb : Rgb(90, 60, 40), 26, 56); }});
  }
  out.push_back({"dog_ear", 30, 50, 1, [](PixelImage& i) {
                   i.Fill(Shape::Ellipse(15, 25, 14, 24), kInk);
                   i.Fill(Shape::Ellipse(15, 25, 11, 21), Rgb(150, 100, 60));
                 }});
  out.push_back({"dog_tail", 50, 20, 1, [](PixelImage& i) {
                   i.Fill(Shape::Line({6, 14}, {44, 6}, 12), kInk);
                   i.Fill(Shape::Line({6, 14}, {44, 6}, 7), Rgb(200, 150, 96));
                 }});
  out.push_back({"grandma_bun", 40, 40, 1, [](PixelImage& i) {
                   i.Fill(Shape::Circle(20, 20, 18), kInk);
                   i.Fill(Shape::Circle(20, 20, 15), Rgb(210, 210, 220));
                 }});
  out.push_back({"mario_cap", 60, 30, 1, [](PixelImage& i) {
                   i.Fill(Shape::Box(4, 6, 52, 22, 10), Rgb(60, 170, 90));
                   i.Fill(Shape::Circle(30, 14, 6), Rgb(255, 255, 255));
                 }});
}

}  // namespace content
