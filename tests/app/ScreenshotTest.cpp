// Screenshots of the real game in a window under a private virtual display:
// scripted runs reach each screen a player sees, and the picture must show it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "support/PngImage.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/TempMount.h"
#include "support/VirtualDisplay.h"

namespace {

using gapfill::test::PngImage;
using gapfill::test::Rgba;
using gapfill::test::RunGapfill;
using gapfill::test::TempDir;
using gapfill::test::VirtualDisplay;

bool Bright(Rgba c) { return c.r > 220 && c.g > 220 && c.b > 200; }
bool Dark(Rgba c) { return c.r < 90 && c.g < 90 && c.b < 110; }
bool Green(Rgba c) { return c.g > 150 && c.g > c.r + 50 && c.g > c.b + 50; }
bool Red(Rgba c) { return c.r > 180 && c.g < 120 && c.b < 120; }
bool Blue(Rgba c) { return c.b > 180 && c.b > c.r + 60; }
bool AdMarkYellow(Rgba c) { return c.r > 220 && c.g > 170 && c.g < 225 && c.b < 120; }
bool GreyInk(Rgba c) { return c.r < 150 && c.g < 150 && c.b < 180; }

// Pixels in the box [x0, x1) x [y0, y1) that pass the test.
int CountInBox(const PngImage& png, int x0, int y0, int x1, int y1, bool (*test)(Rgba)) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += test(png.At(x, y));
  return n;
}

// Pixels of row y between x0 and x1 that pass the test: the letters of a label.
int CountInRow(const PngImage& png, int y, int x0, int x1, bool (*test)(Rgba)) {
  int n = 0;
  for (int x = x0; x < x1; ++x) n += test(png.At(x, y));
  return n;
}

// Where the pixels of row y between x0 and x1 that pass the test begin and
// end, and how many they are (left and right -1 for none).
struct RowSpan {
  int left = -1, right = -1, count = 0;
};
template <class Test>
RowSpan SpanInRow(const PngImage& png, int y, int x0, int x1, Test test) {
  RowSpan span;
  for (int x = x0; x < x1; ++x)
    if (test(png.At(x, y))) {
      if (span.left < 0) span.left = x;
      span.right = x;
      ++span.count;
    }
  return span;
}

struct Shot {
  const char* name;
  int level;  // the level the stored record starts at
  float seconds;
  const char* script;
  std::function<void(const PngImage&)> check;  // window pixels: 540 by 960, half the design size
};

const Shot kShots[] = {
    // The loading screen stands only while the services start: its first frame.
    {"loading", 1, 0.02f, "wait 1\n",
     [](const PngImage& png) {
       EXPECT_TRUE(Green(png.At(270, 730)));                   // the loading bar under way
       EXPECT_GT(CountInRow(png, 330, 100, 440, Bright), 30);  // the title
       EXPECT_FALSE(Dark(png.At(55, 50)));                     // no HUD yet
     }},
    {"play", 1, 9, "waitfor @TutorialHand\nwait 1\ndrag @Block2 -1 -0.5 0.5\n",
     [](const PngImage& png) {
       EXPECT_GT(CountInRow(png, 50, 190, 350, Dark), 20);  // "LEVEL 1" in the HUD label
       EXPECT_FALSE(Dark(png.At(20, 500)));                 // the scene, not dimmed
       // The banner along the bottom shows an ad: the advertised game's icon,
       // the ad mark in its corner, and a short line beneath the title, not
       // the long raw unit id that once ran across its middle.
       EXPECT_GT(CountInBox(png, 22, 888, 78, 946, Blue), 1000) << "the banner's icon";
       EXPECT_GT(CountInBox(png, 505, 878, 535, 890, AdMarkYellow), 150) << "the banner's ad mark";
       EXPECT_EQ(CountInBox(png, 90, 926, 180, 944, GreyInk) + CountInBox(png, 345, 926, 425, 944, GreyInk),
                 0)
           << "a line as long as the unit id";
     }},
    {"win", 1, 14,
     "waitfor @TutorialHand\nwait 1\ndrag @Block2 -1 -0.5 0.5\nwait 1.5\ndrag @Block1 0 -0.5 0.5\n",
     [](const PngImage& png) {
       EXPECT_TRUE(Bright(png.At(100, 330)));                 // the panel
       EXPECT_GT(CountInRow(png, 380, 110, 430, Green), 40);  // its green title
       EXPECT_FALSE(Bright(png.At(30, 200)));                 // the level dimmed around it
     }},
    {"fail", 10, 36, "wait 1\n",  // level 10's clock runs out
     [](const PngImage& png) {
       EXPECT_TRUE(Bright(png.At(100, 330)));
       EXPECT_GT(CountInRow(png, 360, 180, 360, Red), 40);    // its red title
       EXPECT_GT(CountInRow(png, 120, 175, 305, Dark), 100);  // the countdown in the HUD
       // The "LEVEL 10" title and the sky around it dimmed with the rest.
       EXPECT_EQ(CountInRow(png, 50, 190, 350, [](Rgba c) { return c.r > 60; }), 0);
       // The native panel under the popup: its icon slot holds the ad's icon,
       // and the ad mark sits in its corner.
       EXPECT_GT(CountInBox(png, 62, 722, 146, 806, Blue), 3000) << "the native panel's icon";
       EXPECT_GT(CountInBox(png, 62, 722, 146, 806, AdMarkYellow), 150) << "the icon's falling block";
       EXPECT_GT(CountInBox(png, 432, 702, 490, 722, AdMarkYellow), 300) << "the native panel's ad mark";
     }},
    {"settings", 1, 9, "waitfor @TutorialHand\nwait 1\ntap @SettingButton\n",
     [](const PngImage& png) {
       EXPECT_TRUE(Bright(png.At(70, 250)));
       EXPECT_TRUE(Green(png.At(385, 380)));  // sound on
       EXPECT_TRUE(Green(png.At(385, 460)));  // vibration on
     }},
    {"interstitial", 10, 40, "waitfor @FailPanel 40\nwait 1\ntap @TryAgainButton\n",
     [](const PngImage& png) {
       EXPECT_TRUE(Dark(png.At(20, 500)));  // the overlay covers the game
       EXPECT_TRUE(Dark(png.At(520, 940)));
       EXPECT_TRUE(Green(png.At(270, 250)));  // the ad's picture
     }},
};

// A fresh player record at `level` in the data folder.
void StoreRecord(const std::string& data, int level) {
  const std::string record = "{\"currentLevel\":" + std::to_string(level) +
                             ",\"enableSound\":true,\"enableVibrate\":true,\"enableInterAds\":true,"
                             "\"enableRewardAds\":true,\"enableHandReview\":false}";
  EXPECT_EQ(RunGapfill({"prefs", "--data-dir", data, "set", "P_PLAYER_DATA", record}).exitCode, 0);
}

// A window run of the game over the data folder, saved as `png`.
PngImage Shoot(const std::string& data, const std::string& png, float seconds, const std::string& scriptText,
               const std::string& window = "540x960") {
  const std::string script = png + ".txt";
  std::ofstream(script) << scriptText;
  auto r = RunGapfill({"--screenshot", png, "--seconds", std::to_string(seconds), "--seed", "7", "--network",
                       "on", "--data-dir", data, "--script", script, "--window", window});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return PngImage(png);
}

// A window run of the game from a fresh record at `level`, saved as NAME.png.
PngImage TakeShot(const TempDir& tmp, const std::string& name, int level, float seconds,
                  const std::string& scriptText) {
  const std::string data = (tmp / name).string();
  StoreRecord(data, level);
  return Shoot(data, data + ".png", seconds, scriptText);
}

TEST(ScreenshotTest, EachScreenOfTheGameIsDrawnAndDiffersFromTheOthers) {
  VirtualDisplay display;
  GAPFILL_REQUIRE_DISPLAY(display);
  TempDir tmp;
  std::map<std::string, PngImage> shots;
  for (const Shot& s : kShots) {
    SCOPED_TRACE(s.name);
    PngImage shot = TakeShot(tmp, s.name, s.level, s.seconds, s.script);
    ASSERT_TRUE(shot.ok()) << shot.error();
    ASSERT_EQ(shot.w(), 540);
    ASSERT_EQ(shot.h(), 960);
    s.check(shot);
    shots.emplace(s.name, std::move(shot));
  }
  // Every pair differs in a good part of the picture, not in a few stray pixels.
  for (auto a = shots.begin(); a != shots.end(); ++a)
    for (auto b = std::next(a); b != shots.end(); ++b) {
      int differing = 0, samples = 0;
      for (int y = 0; y < 960; y += 4)
        for (int x = 0; x < 540; x += 4, ++samples) {
          const Rgba p = a->second.At(x, y), q = b->second.At(x, y);
          differing += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30;
        }
      EXPECT_GT(differing, samples / 20) << a->first << " and " << b->first;
    }
}

// The same interstitial over two different screens, the fail popup with the
// native panel and the level in play with the HUD and the banner: a full-screen
// ad covers the game, so its pixels do not depend on what lies beneath. Only
// its countdown, which depends on when it opened, is left out.
TEST(ScreenshotTest, AFullScreenAdHidesEverythingBeneathIt) {
  VirtualDisplay display;
  GAPFILL_REQUIRE_DISPLAY(display);
  TempDir tmp;
  const PngImage overFail =
      TakeShot(tmp, "over_fail", 10, 40, "waitfor @FailPanel 40\nwait 1\ntap @TryAgainButton\n");
  const PngImage overPlay = TakeShot(tmp, "over_play", 10, 22.5f, "wait 21\ntap @RestartButton\n");
  ASSERT_TRUE(overFail.ok()) << overFail.error();
  ASSERT_TRUE(overPlay.ok()) << overPlay.error();
  ASSERT_TRUE(Green(overFail.At(270, 250)) && Green(overPlay.At(270, 250))) << "the ad's picture in both";
  int differing = 0;
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 540; ++x) {
      if (x > 430 && y < 110) continue;  // the countdown on the close button
      const Rgba p = overFail.At(x, y), q = overPlay.At(x, y);
      differing += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 6;
    }
  EXPECT_EQ(differing, 0);
}

// Held up anywhere, a block casts a shadow; in a timed level's last seconds
// the countdown turns red.
TEST(ScreenshotTest, TheLiftedBlocksShadowAndTheTimersLastSeconds) {
  VirtualDisplay display;
  GAPFILL_REQUIRE_DISPLAY(display);
  TempDir tmp;
  const PngImage held = TakeShot(
      tmp, "held", 1, 10, "waitfor @TutorialHand\nwait 1\npress @Block2\nwait 0.3\nmove -1 -0.5\nwait 5\n");
  ASSERT_TRUE(held.ok()) << held.error();

  // Held up over the sky, the block casts a soft shadow just below its cells,
  // on sky that the shot with the block over the grid shows plain.
  const PngImage lifted = TakeShot(
      tmp, "lifted", 1, 10, "waitfor @TutorialHand\nwait 1\npress @Block2\nwait 0.3\nmove -1 2\nwait 5\n");
  ASSERT_TRUE(lifted.ok()) << lifted.error();
  auto shaded = [&](int y) {
    int n = 0;
    for (int x = 235; x < 320; ++x) {
      const Rgba p = lifted.At(x, y), sky = held.At(x, y);
      n += (p.r + p.g + p.b) * 4 < (sky.r + sky.g + sky.b) * 3;
    }
    return n;
  };
  EXPECT_GT(shaded(482), 70) << "the shadow under the lifted block";
  EXPECT_EQ(shaded(495), 0) << "a soft shadow close under it, not a slab";

  const PngImage early = TakeShot(tmp, "early", 10, 12, "wait 1\n");
  // The hint card of the first timed level holds the clock for its 6 s.
  const PngImage late = TakeShot(tmp, "late", 10, 23.5f, "wait 1\n");
  ASSERT_TRUE(early.ok() && late.ok());
  EXPECT_LT(CountInRow(early, 110, 180, 300, Red), 10) << "time left: a dark countdown";
  EXPECT_GT(CountInRow(late, 110, 180, 300, Red), 40) << "the last seconds: red";
}

// The drop preview read off the picture, for a block of every colour on level
// 50: held where it fits, then where it is refused, and let go over the sky.
// Where it fits, each cell's landing place gets a white outline round the
// block's own colour; where it is refused, the cell at fault gets a white
// cross. The two differ in where the white lies, not in a hue, so they read
// apart for a colour-blind player too.
TEST(ScreenshotTest, TheDropPreviewReadsAcceptOrRefuseOnEveryBlockColour) {
  VirtualDisplay display;
  GAPFILL_REQUIRE_DISPLAY(display);
  TempDir tmp;
  struct Held {
    const char* colour;
    const char* press;  // a world point on one of the block's cells, at rest
    float cellX;        // that cell's column in the block
    Rgba face;          // the block's colour (content/PlayArt.cpp)
  };
  const Held kHeld[] = {
      {"red", "@Block1", 0, {235, 87, 87, 255}},     {"orange", "@Block2", 0, {247, 150, 62, 255}},
      {"yellow", "@Block3", 0, {246, 205, 70, 255}}, {"green", "0.375 7.5", 1, {102, 196, 92, 255}},
      {"blue", "@Block5", 0, {72, 144, 226, 255}},   {"purple", "@Block6", 0, {155, 107, 214, 255}},
      {"pink", "@Block7", 0, {240, 120, 180, 255}},  {"cyan", "@Block8", 0, {64, 200, 210, 255}},
  };
  // Level 50's grid: its root at (-4, 0), cells a unit apart, rows downwards;
  // its camera at (-0.675, 0.85) shows 2 x 13.467 units in the 960 rows.
  constexpr float kPitch = 960 / (2 * 13.467f);
  auto pixel = [&](int column, int row) {
    return std::pair{static_cast<int>(270 + (-2.825f + static_cast<float>(column)) * kPitch),
                     static_cast<int>(480 + (1.35f + static_cast<float>(row)) * kPitch)};
  };
  // The pressed cell is held over column 2 of row 2 (the block fits there:
  // rows 2 to 4 of columns 1 to 4 are free), then over row 1's ground cell.
  std::string script = "wait 8\n";
  for (const Held& h : kHeld) {
    // Picked up at 0.8 of its size, the block grows about its origin: the
    // pressed cell ends 0.2 of its column right of the pointer.
    auto over = [&](int column, int row) {
      return std::to_string(-3.5f + static_cast<float>(column) - 0.2f * h.cellX) + " " +
             std::to_string(-0.5f - static_cast<float>(row));
    };
    auto shot = [&](const char* kind) {
      return "screenshot " + (tmp / (kind + std::string(h.colour) + ".png")).string() + "\n";
    };
    script += std::string("press ") + h.press + "\nwait 0.6\nmove " + over(2, 2) + "\nwait 0.1\n" +
              shot("fits_") + "move " + over(2, 1) + "\nwait 0.1\n" + shot("refused_") +
              "move 0 2.5\nwait 0.1\nrelease 0 2.5\nwait 0.5\n";
  }
  const std::string data = (tmp / "data").string();
  StoreRecord(data, 50);
  const PngImage last = Shoot(data, (tmp / "last.png").string(), 8 + 8 * 1.5f + 1, script);
  ASSERT_TRUE(last.ok()) << last.error();

  const auto [fx, fy] = pixel(2, 2);
  const auto [rx, ry] = pixel(2, 1);
  const int in = static_cast<int>(kPitch * 0.2f);  // the middle of a cell
  const int band0 = static_cast<int>(kPitch * 0.36f),
            band1 = static_cast<int>(kPitch * 0.47f);  // its outline
  // White or nearly: a renderer that scales smoothly spreads a thin white
  // line at a fraction of a pixel over two, neither of them wholly white.
  auto white = [](Rgba c) { return c.r > 180 && c.g > 180 && c.b > 180; };
  auto middle = [&](const PngImage& png, int x, int y) {
    return CountInBox(png, x - in, y - in, x + in, y + in, white);
  };
  auto outline = [&](const PngImage& png, int x, int y) {
    return CountInBox(png, x - band1, y - band1, x + band1, y + band1, white) -
           CountInBox(png, x - band0, y - band0, x + band0, y + band0, white);
  };
  const int ring = 8 * (band1 - band0) * band0;  // about the pixels of a whole outline band
  for (const Held& h : kHeld) {
    SCOPED_TRACE(h.colour);
    const PngImage fits(tmp / (std::string("fits_") + h.colour + ".png"));
    const PngImage refused(tmp / (std::string("refused_") + h.colour + ".png"));
    ASSERT_TRUE(fits.ok() && refused.ok()) << fits.error() << refused.error();
    EXPECT_GT(outline(fits, fx, fy), ring / 4) << "fits: an outline round the cell";
    EXPECT_EQ(middle(fits, fx, fy), 0) << "fits: nothing over the block's middle";
    const Rgba c = fits.At(fx, fy);
    EXPECT_LT(std::abs(c.r - h.face.r) + std::abs(c.g - h.face.g) + std::abs(c.b - h.face.b), 60)
        << "the held block keeps its colour: " << int(c.r) << "," << int(c.g) << "," << int(c.b);
    EXPECT_GT(middle(refused, rx, ry), in * in / 2) << "refused: a cross over the cell at fault";
    EXPECT_LT(outline(refused, rx, ry), ring / 12) << "refused: no outline";
  }
}

// The side ground meets the gap's grid with nothing of the scene between, at
// window sizes whose scale draws a wide picture a few pixels short (a strip
// of sky showed beside the gap in a phone's 390x844).
TEST(ScreenshotTest, TheGroundMeetsTheGapWithNoSkyBetweenAtAnyWindowSize) {
  VirtualDisplay display;
  GAPFILL_REQUIRE_DISPLAY(display);
  TempDir tmp;
  for (const char* size : {"390x844", "390x693", "620x1000", "540x960"}) {
    SCOPED_TRACE(size);
    const std::string data = (tmp / size).string(), png = data + ".png";
    StoreRecord(data, 2);
    auto r = RunGapfill(
        {"--screenshot", png, "--seconds", "4", "--seed", "7", "--data-dir", data, "--window", size});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const PngImage shot(png);
    ASSERT_TRUE(shot.ok()) << shot.error();
    auto near = [](Rgba a, Rgba b, int by) {
      return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < by;
    };
    // The grid's cells: their dark frame and slot (content/PlayArt.cpp); the ground: brown.
    auto grid = [&](Rgba c) { return near(c, {58, 50, 60, 255}, 16) || near(c, {44, 38, 48, 255}, 16); };
    auto ground = [](Rgba c) { return c.r > c.g && c.r > c.b + 40; };
    // A pixel beside the grid: like the ground a little further out, or
    // where it touches the grid's edge a blend of the two; never the scene behind.
    auto ofGround = [&](Rgba c, Rgba out) {
      auto within = [](int v, int a, int b) { return v >= std::min(a, b) - 12 && v <= std::max(a, b) + 12; };
      return near(c, out, 80) || (within(c.r, 58, out.r) && within(c.g, 50, out.g) && within(c.b, 60, out.b));
    };
    int rows = 0, unlike = 0;
    for (int y = shot.h() / 3; y < shot.h() * 3 / 4; ++y) {
      // The grid's outer columns in this row, where it runs between the side ground.
      const auto [left, right, cells] = SpanInRow(shot, y, shot.w() / 5, shot.w() * 4 / 5, grid);
      if (cells < shot.w() / 20 || !ground(shot.At(left - 14, y)) || !ground(shot.At(right + 14, y)))
        continue;
      ++rows;
      for (int d = 1; d <= 4; ++d) {
        unlike += !ofGround(shot.At(left - d, y), shot.At(left - 14, y));
        unlike += !ofGround(shot.At(right + d, y), shot.At(right + 14, y));
      }
    }
    EXPECT_GT(rows, shot.h() / 20) << "rows through the grid";
    EXPECT_EQ(unlike, 0) << "pixels beside the grid unlike the ground";
  }
}

// A button stretched wider than its picture is drawn in three parts (its
// ends kept at their shape): at window sizes whose scale puts their edges
// between pixels the parts still meet, with no column of the panel behind
// showing through ("Privacy policy" on the settings popup).
TEST(ScreenshotTest, AStretchedButtonsPartsMeetAtAnyWindowSize) {
  VirtualDisplay display;
  GAPFILL_REQUIRE_DISPLAY(display);
  TempDir tmp;
  for (const char* size : {"540x960", "576x1024", "405x720"}) {
    SCOPED_TRACE(size);
    const std::string data = (tmp / size).string();
    StoreRecord(data, 1);
    const PngImage shot =
        Shoot(data, data + ".png", 9, "waitfor @TutorialHand\nwait 1\ntap @SettingButton\n", size);
    ASSERT_TRUE(shot.ok()) << shot.error();
    auto button = [](Rgba c) { return c.b > 180 && c.b > c.r + 60; };
    auto panel = [](Rgba c) { return std::abs(c.r - 255) + std::abs(c.g - 246) + std::abs(c.b - 228) < 12; };
    // The rows through the button (the only wide blue on the popup), and in
    // each the panel's colour anywhere between its left end and its right.
    int rows = 0, seams = 0;
    for (int y = shot.h() / 2; y < shot.h() * 2 / 3; ++y) {
      const RowSpan blue = SpanInRow(shot, y, 0, shot.w(), button);
      if (blue.right - blue.left < shot.w() / 3) continue;
      ++rows;
      seams += SpanInRow(shot, y, blue.left, blue.right + 1, panel).count;
    }
    EXPECT_GT(rows, shot.h() / 40) << "rows through the button";
    EXPECT_EQ(seams, 0) << "pixels of the panel between the button's ends";
  }
}

// No sky shows under the ground where the hills behind dip below it: the
// shallow gaps of levels 1 and 5 (level 5's ground, zoomed out, sits highest
// on the screen) once showed a wedge of it where the two hills meet and a
// strip at the screen's sides.
TEST(ScreenshotTest, NoSkyShowsUnderTheGround) {
  VirtualDisplay display;
  GAPFILL_REQUIRE_DISPLAY(display);
  TempDir tmp;
  const struct {
    int level;
    const char* size;
  } runs[] = {{1, "540x960"}, {5, "540x960"}, {5, "390x844"}};
  for (const auto& run : runs) {
    SCOPED_TRACE(std::to_string(run.level) + " at " + run.size);
    const std::string data = (tmp / (std::to_string(run.level) + "_" + run.size)).string();
    StoreRecord(data, run.level);
    const PngImage shot = Shoot(data, data + ".png", 4, "wait 1\n", run.size);
    ASSERT_TRUE(shot.ok()) << shot.error();
    auto ground = [](Rgba c) { return c.r > c.g + 15 && c.r > c.b + 30 && c.r < 200; };
    auto sky = [](Rgba c) { return c.b > 200 && c.b > c.r + 40 && c.b > c.g; };
    // Each column's ground: its longest brown run in the middle of the screen;
    // the few pixels below its bottom must be the hills, not the sky.
    int columns = 0, skyBelow = 0;
    for (int x = 0; x < shot.w(); ++x) {
      int longest = 0, bottom = 0, run = 0;
      for (int y = shot.h() * 45 / 100; y < shot.h() * 4 / 5; ++y) {
        run = ground(shot.At(x, y)) ? run + 1 : 0;
        if (run > longest) longest = run, bottom = y;
      }
      if (longest < shot.h() / 40) continue;
      ++columns;
      for (int y = bottom + 1; y <= bottom + 4 && y < shot.h(); ++y)
        if (sky(shot.At(x, y))) {
          ++skyBelow;
          break;
        }
    }
    EXPECT_GT(columns, shot.w() * 9 / 10) << "columns of ground";
    EXPECT_EQ(skyBelow, 0) << "columns with sky under the ground";
  }
}

// A second start reads the art the first painted from the data folder's
// cache and shows the very same pixels; a cache damaged in between is not
// taken but painted over and written whole again.
TEST(ScreenshotTest, TheArtKeptByTheFirstStartLooksTheSameAtTheNext) {
  VirtualDisplay display;
  GAPFILL_REQUIRE_DISPLAY(display);
  TempDir tmp;
  const std::string data = (tmp / "data").string();
  const char* script = "waitfor @TutorialHand\nwait 1\n";
  const PngImage painted = Shoot(data, (tmp / "painted.png").string(), 9, script);
  ASSERT_TRUE(painted.ok()) << painted.error();
  const std::filesystem::path cache = tmp / "data" / "art-cache.bin";
  ASSERT_TRUE(std::filesystem::exists(cache));
  const auto size = std::filesystem::file_size(cache);
  auto same = [&](const PngImage& shot) {
    int differing = 0;
    for (int y = 0; y < shot.h(); ++y)
      for (int x = 0; x < shot.w(); ++x) {
        const Rgba p = painted.At(x, y), q = shot.At(x, y);
        differing += p.r != q.r || p.g != q.g || p.b != q.b;
      }
    return differing;
  };
  auto readFromCache = [&] {
    return TempDir::Read(tmp / "data" / "gapfill.log").find("pictures read from") != std::string::npos;
  };
  EXPECT_FALSE(readFromCache());
  const PngImage read = Shoot(data, (tmp / "read.png").string(), 9, script);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_TRUE(readFromCache());
  EXPECT_EQ(same(read), 0);

  std::filesystem::resize_file(cache, size / 2);
  const PngImage repainted = Shoot(data, (tmp / "repainted.png").string(), 9, script);
  ASSERT_TRUE(repainted.ok()) << repainted.error();
  EXPECT_FALSE(readFromCache());
  EXPECT_EQ(same(repainted), 0);
  EXPECT_EQ(std::filesystem::file_size(cache), size) << "written whole again";
}

// A game started on a full disk shows the progress it could read, and under
// the HUD's title a notice that it cannot be saved (its words are checked in
// SaveNoticeTest).
TEST(ScreenshotTest, AFullDiskShowsTheNoticeUnderTheTitle) {
  VirtualDisplay display;
  GAPFILL_REQUIRE_DISPLAY(display);
  gapfill::test::TempMount disk(2 << 20);
  if (!disk.ok()) GTEST_SKIP() << disk.error();
  TempDir tmp;
  StoreRecord(disk.path().string(), 2);
  disk.Fill();
  const PngImage shot =
      Shoot(disk.path().string(), (tmp / "full.png").string(), 8, "waitfor @SaveNotice\nwait 1\n");
  ASSERT_TRUE(shot.ok()) << shot.error();
  EXPECT_GT(CountInRow(shot, 50, 190, 350, Dark), 20) << "the title";
  // The dark pill over the sky, its light words in two lines.
  auto lightness = [](Rgba c) { return c.r + c.g + c.b; };
  EXPECT_LT(lightness(shot.At(54, 180)), lightness(shot.At(54, 240)) - 150);
  EXPECT_GT(CountInRow(shot, 168, 60, 480, Bright), 40);
  EXPECT_GT(CountInRow(shot, 190, 60, 480, Bright), 40);
}

}  // namespace
