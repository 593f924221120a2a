#include <gtest/gtest.h>

#include "engine/platform/Letterbox.h"

namespace {

using engine::Letterbox;
using engine::Vector2;

TEST(Letterbox, FitsThePortraitScreenIntoAnyWindowWithBarsOnTheSpareSides) {
  struct Case {
    float w, h;
    float scale, offsetX, offsetY;
  };
  const Case cases[] = {
      {540, 960, 0.5f, 0, 0},     // the default window: exact fit
      {1080, 960, 0.5f, 270, 0},  // wide: bars left and right
      {540, 1200, 0.5f, 0, 120},  // tall: bars top and bottom
      {2160, 3840, 2.0f, 0, 0},   // a high-DPI drawable
  };
  for (const Case& c : cases) {
    const Letterbox box = Letterbox::Fit(1080, 1920, c.w, c.h);
    EXPECT_FLOAT_EQ(box.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(box.offsetX, c.offsetX) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(box.offsetY, c.offsetY) << c.w << "x" << c.h;
    // Design corners (y up) land on the picture's corners (y down), and come back.
    const Vector2 topLeft = box.ToOutput({0, 1920}), bottomRight = box.ToOutput({1080, 0});
    EXPECT_FLOAT_EQ(topLeft.x, c.offsetX);
    EXPECT_FLOAT_EQ(topLeft.y, c.offsetY);
    EXPECT_FLOAT_EQ(bottomRight.x, c.w - c.offsetX);
    EXPECT_FLOAT_EQ(bottomRight.y, c.h - c.offsetY);
    const Vector2 back = box.ToDesign(box.ToOutput({300, 700}));
    EXPECT_NEAR(back.x, 300, 1e-3);
    EXPECT_NEAR(back.y, 700, 1e-3);
  }
}

TEST(Letterbox, PointsInTheBarsClampToTheScreenEdge) {
  const Letterbox box = Letterbox::Fit(1080, 1920, 1080, 960);
  EXPECT_EQ(box.ToDesign({10, 480}), (Vector2{0, 960}));
  EXPECT_EQ(box.ToDesign({1075, -5}), (Vector2{1080, 1920}));
}

TEST(Letterbox, ADegenerateWindowKeepsAUsableMapping) {
  const Letterbox box = Letterbox::Fit(1080, 1920, 0, 0);
  EXPECT_GT(box.scale, 0);
  EXPECT_EQ(box.ToDesign(box.ToOutput({5, 5})), (Vector2{5, 5}));
}

}  // namespace
