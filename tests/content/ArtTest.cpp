#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "content/GameArt.h"
#include "engine/render/PixelImage.h"
#include "engine/render/TextureAtlas.h"

namespace {

using namespace engine;
using namespace content;

TEST(PixelImage, ShapesCoverTheirInsideWithASoftEdgeAndErasingCutsThemOut) {
  PixelImage img(100, 100, 1);
  // The outline crosses the middle row at x = 50 + 20.3 = 70.3, so pixel 70, spanning 70 to 71, is
  // about 0.3 covered. A whole-number radius would leave no partly covered pixel there to test.
  img.Fill(Shape::Circle(50, 50, 20.3f), Rgb(255, 0, 0));
  EXPECT_FLOAT_EQ(img.At(50, 50).a, 1);
  EXPECT_FLOAT_EQ(img.At(50, 50).r, 1);
  EXPECT_FLOAT_EQ(img.At(5, 5).a, 0);
  const float edge = img.At(70, 50).a;  // the pixel the outline crosses
  EXPECT_GT(edge, 0.2f);
  EXPECT_LT(edge, 0.8f);
  // Half-transparent blue over opaque red gives red 1 * (1 - 0.5) = 0.5 and blue 0.5, while alpha
  // stays 1.
  img.Fill(Shape::Box(40, 40, 20, 20), Color{0, 0, 1, 0.5f});
  const Color mixed = img.At(50, 50);
  EXPECT_NEAR(mixed.r, 0.5f, 0.01f);
  EXPECT_NEAR(mixed.b, 0.5f, 0.01f);
  img.Erase(Shape::Box(0, 0, 50, 100));
  EXPECT_FLOAT_EQ(img.At(45, 50).a, 0);
  EXPECT_FLOAT_EQ(img.At(55, 50).a, 1);
}

// Painting steps over pixels surely inside or outside a shape: each pixel
// must still get exactly the coverage its own distance gives, for every kind
// of shape, at densities above and below one.
TEST(PixelImage, EveryPixelGetsTheCoverageOfItsOwnDistance) {
  const Shape shapes[] = {Shape::Box(3.3f, 5.1f, 70.2f, 40.7f, 9),
                          Shape::Circle(40, 30, 27.4f),
                          Shape::Ellipse(45, 35, 38, 12.5f),
                          Shape::Line({4, 60}, {85, 7}, 6.5f),
                          Shape::Polygon({{2, 2}, {88, 10}, {30, 66}}),
                          Shape::Ring(Shape::Circle(45, 35, 25), 4)};
  for (const float density : {0.37f, 1.0f, 2.6f}) {
    for (size_t k = 0; k < std::size(shapes); ++k) {
      PixelImage img(90, 70, density);
      img.Erase(shapes[k]);  // nothing to erase: coverage is all it takes
      img.Fill(shapes[k], Color{1, 1, 1, 1});
      int wrong = 0;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
          // Pixel centres as the painter finds them; distances in pixels of the larger density.
          const float ix = 1.0f / img.densityX(), iy = 1.0f / img.densityY();
          const float d =
              shapes[k].distance((static_cast<float>(x) + 0.5f) * ix, (static_cast<float>(y) + 0.5f) * iy);
          wrong +=
              img.At(x, y).a != std::clamp(0.5f - d * std::max(img.densityX(), img.densityY()), 0.0f, 1.0f);
        }
      EXPECT_EQ(wrong, 0) << "shape " << k << " at density " << density;
    }
  }
}

// A picture whose design size is not a whole number of pixels at a density
// is still filled to its last row and column by a shape over the whole of
// it: stretched over a wide place, a half-empty last column would show the
// scene behind for a few pixels (beside the gap at a phone's window size).
TEST(PixelImage, AShapeOverTheWholePictureFillsItsLastPixelsAtAnyDensity) {
  for (const float density : {0.18055f, 0.361f, 0.53f, 0.5f, 1.0f}) {
    PixelImage img(400, 100, density);
    EXPECT_NEAR(img.densityX(), density, 1.0f / 400) << density;
    img.Fill(Shape::Box(0, 0, 400, 100), Color{1, 1, 1, 1});
    int partial = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) partial += img.At(x, y).a < 0.999f;
    EXPECT_EQ(partial, 0) << "at density " << density << ": " << img.width() << "x" << img.height();
  }
}

TEST(PixelImage, DensityScalesThePixelsNotTheDrawing) {
  PixelImage half(200, 100, 0.5f);
  EXPECT_EQ(half.width(), 100);
  EXPECT_EQ(half.height(), 50);
  // Shapes take drawing units but At takes pixels. Pixel (5, 5) is near (11, 11) in the drawing,
  // where x / 200 + y / 100 is about 0.17, under 1 and so inside; pixel (95, 45) is near (191, 91)
  // and gives about 1.87.
  half.Fill(Shape::Polygon({{0, 0}, {200, 0}, {0, 100}}), Rgb(0, 255, 0));
  EXPECT_FLOAT_EQ(half.At(5, 5).a, 1);    // inside the triangle
  EXPECT_FLOAT_EQ(half.At(95, 45).a, 0);  // beyond its long edge
}

TEST(GameArt, EveryPieceHasAUniqueNameAndPaintsSomething) {
  std::set<std::string> names;
  for (const SpriteArt& art : GameArt()) {
    EXPECT_TRUE(names.insert(art.name).second) << "twice: " << art.name;
    PixelImage img(art.width, art.height, art.density);
    art.paint(img);
    int opaque = 0;
    // Every second pixel of every second row is enough to find paint, at a quarter of the reads.
    for (int y = 0; y < img.height(); y += 2)
      for (int x = 0; x < img.width(); x += 2) opaque += img.At(x, y).a > 0.1f;
    EXPECT_GT(opaque, 0) << art.name << " paints nothing";
  }
  // The names scenes and level files use.
  for (const char* n : {"red", "orange", "yellow", "green", "blue", "purple", "hold", "bomb", "ground_left",
                        "ground_right", "ground_mid", "hand", "bee_body", "house_dog", "toilet_grandma",
                        "bg3", "ui_panel", "ui_bar_fill", "icon_settings"})
    EXPECT_TRUE(names.count(n)) << n;
}

// Large pictures are painted in bands of rows on several threads: the bytes
// must be those of the picture painted whole, band edges and soft edges
// included, at the window's scale and the page's.
TEST(TextureAtlas, PaintingInBandsGivesThePixelsOfThePictureWhole) {
  const std::vector<SpriteArt> art = GameArt();
  for (const float scale : {0.53f, 2.0f}) {
    const PaintedArt painted = TextureAtlas::Paint(art, scale);
    ASSERT_EQ(painted.pictures.size(), art.size());
    for (size_t i = 0; i < art.size(); ++i) {
      const bool fullScreen = art[i].width >= 1080 && art[i].height >= 1920;
      PixelImage whole(art[i].width, art[i].height,
                       (fullScreen ? std::max(art[i].density, 1.0f) : art[i].density) * scale);
      art[i].paint(whole);
      const auto& p = painted.pictures[i];
      ASSERT_EQ(p.name, art[i].name);
      ASSERT_EQ(p.w, whole.width()) << p.name;
      ASSERT_EQ(p.h, whole.height()) << p.name;
      EXPECT_TRUE(p.rgba == whole.ToRgba()) << p.name << " at scale " << scale;
    }
  }
}

TEST(PixelImage, ABandHoldsOnlyItsRowsClampedToThePicture) {
  auto paint = [](PixelImage& i) {
    i.Fill(Shape::Circle(50, 50, 40), Paint::Vertical(Rgb(255, 0, 0), Rgb(0, 0, 255), 0, 100));
  };
  PixelImage whole(100, 100, 1);
  paint(whole);
  const std::vector<uint8_t> all = whole.ToRgba();
  struct Case {
    int first, rows, wantFirst, wantRows;
  };
  for (const Case& c : {Case{0, 30, 0, 30}, Case{30, 45, 30, 45}, Case{90, 40, 90, 10}, Case{-5, 10, 0, 10},
                        Case{120, 5, 100, 0}}) {
    PixelImage band(100, 100, 1, c.first, c.rows);
    EXPECT_EQ(band.height(), 100);
    EXPECT_EQ(band.firstRow(), c.wantFirst);
    ASSERT_EQ(band.rows(), c.wantRows);
    paint(band);
    const std::vector<uint8_t> rows = band.ToRgba();
    ASSERT_EQ(rows.size(), static_cast<size_t>(100 * c.wantRows * 4));
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(), all.begin() + c.wantFirst * 100 * 4)) << c.first;
    if (c.wantRows > 0) {
      EXPECT_THROW(band.At(50, c.wantFirst + c.wantRows), std::out_of_range);
      EXPECT_EQ(band.At(50, c.wantFirst).a, whole.At(50, c.wantFirst).a);
    }
  }
}

TEST(TextureAtlas, PacksEveryPieceWithoutOverlapAndKeepsItsPixels) {
  // In this format the bytes lie in memory as red, green, blue, alpha on a little-endian machine,
  // which is why px[0] and px[2] are read below.
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  std::vector<SpriteArt> art = GameArt();
  art.push_back(
      {"huge", 2100, 300, 1, [](PixelImage& i) { i.Fill(Shape::Box(0, 0, 2100, 300), Rgb(9, 9, 9)); }});
  {
    // The atlas lives in an inner scope so that it goes before the renderer: SDL_DestroyRenderer
    // frees the renderer's textures, and they must not be destroyed again after that.
    auto atlas = TextureAtlas::Build(renderer, art);
    std::vector<const AtlasRegion*> regions;
    for (const SpriteArt& a : art) {
      const AtlasRegion* r = atlas->Find(a.name);
      ASSERT_NE(r, nullptr) << a.name;
      EXPECT_EQ(r->width, a.width);
      regions.push_back(r);
    }
    for (size_t i = 0; i < regions.size(); ++i)
      for (size_t j = i + 1; j < regions.size(); ++j) {
        // Regions on different textures may have the same coordinates without touching.
        if (regions[i]->texture != regions[j]->texture) continue;
        EXPECT_FALSE(SDL_HasIntersection(&regions[i]->rect, &regions[j]->rect))
            << art[i].name << " / " << art[j].name;
      }
    EXPECT_EQ(atlas->Find("huge")->rect.w, 2100);  // too big for a page: a texture of its own
    EXPECT_EQ(atlas->Find("missing"), nullptr);
    EXPECT_LE(atlas->textureCount(), 6u);

    // The red block's centre reads back as painted.
    const AtlasRegion* red = atlas->Find("red");
    SDL_Rect src{red->rect.x + red->rect.w / 2, red->rect.y + red->rect.h / 2, 1, 1};
    SDL_Rect dst{0, 0, 1, 1};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, red->texture, &src, &dst);
    const auto* px = static_cast<const Uint8*>(target->pixels);
    EXPECT_GT(px[0], 200);  // red
    EXPECT_LT(px[2], 120);  // little blue
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}

}  // namespace
