// Where the window opens and what is kept of where it was left, without a display.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/WindowPlace.h"
#include "support/TempDir.h"

namespace {

using engine::ScreenRect;
using engine::WindowPlace;

// Width over height, 0.5625: a height times this gives the width, a width divided by it the
// height.
constexpr float kPortrait = 1080.0f / 1920.0f;

TEST(WindowPlace, ANewWindowIsTheLargestOfTheDesignsShapeThatFitsTheUsableArea) {
  struct Case {
    ScreenRect usable;
    int width, height, x, y;
  };
  // On the first screen the height decides: 768 * 0.5625 = 432 wide, centred at (1366 - 432) / 2 =
  // 467. On the 400-wide one the width decides: 400 / 0.5625 is 711 high, centred at (2000 - 711)
  // / 2, cut to 644. The result is offset by the usable area's own origin, as the 27 and 1920
  // show. At the least size centring gives a negative place, (100 - 135) / 2 cut to -17.
  const Case cases[] = {
      {{0, 0, 1366, 768}, 432, 768, 467, 0},         // a small laptop screen
      {{0, 27, 1920, 1053}, 592, 1053, 664, 27},     // a panel along the top
      {{1920, 0, 1080, 1920}, 1080, 1920, 1920, 0},  // a second display, turned
      {{0, 0, 400, 2000}, 400, 711, 0, 644},         // narrower than the shape: the width decides
      {{0, 0, 100, 100}, 135, 240, -17, -70},        // never below the least size
  };
  for (const Case& c : cases) {
    const WindowPlace p = WindowPlace::Fit(c.usable, kPortrait);
    EXPECT_EQ(p.width, c.width) << c.usable.w << "x" << c.usable.h;
    EXPECT_EQ(p.height, c.height) << c.usable.w << "x" << c.usable.h;
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
  }
}

TEST(WindowPlace, AKeptPlaceComesBackOnTheDisplayThatHoldsMostOfIt) {
  // Side by side in one coordinate space: the first display covers x 0 to 1366, the second 1366 to
  // 3286.
  const std::vector<ScreenRect> displays{{0, 0, 1366, 768}, {1366, 0, 1920, 1080}};
  WindowPlace kept;
  kept.width = 500;
  kept.height = 900;
  kept.x = 1500;
  kept.y = 100;
  WindowPlace p = kept.Within(displays);
  EXPECT_EQ(p.width, 500) << "fits the second display as it is";
  EXPECT_EQ(p.x, 1500);
  EXPECT_EQ(p.y, 100);
  // The window now spans x 600 to 1100, wholly on the first display. Its height of 900 is cut to
  // 768 and its width follows: 500 * 768 / 900 = 426.7, rounded to 427. At full height the only y
  // that fits is 0.
  kept.x = 600;  // mostly on the small one, where it is too tall
  p = kept.Within(displays);
  EXPECT_EQ(p.height, 768);
  EXPECT_EQ(p.width, 427) << "shrunk keeping its shape";
  EXPECT_EQ(p.x, 600);
  EXPECT_EQ(p.y, 0);
  // No display overlaps this place. The window lands on the first one, shrunk as before and pushed
  // against its right edge. Within leaves kept itself unchanged, so its 500x900 serves again in
  // the calls below.
  kept.x = 9000;  // on a display that is gone
  kept.y = -400;
  p = kept.Within(displays);
  EXPECT_EQ(p.x, 1366 - 427);
  EXPECT_EQ(p.y, 0);
  EXPECT_EQ(kept.Within(displays, true).height, 900) << "a size asked for is kept";
  EXPECT_EQ(kept.Within(displays, true).y, 0) << "and only moved";
  kept.x = kept.y = std::nullopt;
  EXPECT_FALSE(kept.Within(displays).x) << "no place kept: centred";
}

TEST(WindowPlace, SizesOnTheCommandLine) {
  std::string why;
  const auto p = WindowPlace::ParseSize("540x960", why);
  ASSERT_TRUE(p) << why;
  EXPECT_EQ(p->width, 540);
  EXPECT_EQ(p->height, 960);
  EXPECT_FALSE(p->x);
  // A capital X separates the two numbers as well.
  EXPECT_TRUE(WindowPlace::ParseSize("720X1280", why));
  // These fail on form: a missing number, a sign, a leading space, an exponent or something left
  // over after the second number.
  for (const char* bad :
       {"", "540", "540x", "x960", "540*960", "-540x960", "540x960x2", " 540x960", "5e2x960"}) {
    EXPECT_FALSE(WindowPlace::ParseSize(bad, why)) << bad;
    EXPECT_NE(why.find("is not a size WIDTHxHEIGHT"), std::string::npos) << why;
  }
  // These are well formed but break a limit, and the reason names the range instead. Either side
  // alone is enough: 100 is under the least width of 135, 100 under the least height of 240.
  for (const char* bad : {"100x960", "540x100", "20000x960", "999999x999999"}) {
    EXPECT_FALSE(WindowPlace::ParseSize(bad, why)) << bad;
    EXPECT_NE(why.find("is out of range: from 135x240 to 16384x16384"), std::string::npos) << why;
  }
}

TEST(WindowPlace, TheKeptFileIsReadBackAndAnythingElseIsRefusedWithAReason) {
  gapfill::test::TempDir tmp;
  const auto file = tmp / WindowPlace::kFileName;
  std::string why;
  // A missing file and a damaged one both give no place; only the empty reason tells them apart,
  // so a first start has nothing to report.
  EXPECT_FALSE(WindowPlace::Read(file, why));
  EXPECT_TRUE(why.empty()) << "no file yet: nothing to say";

  WindowPlace left;
  left.width = 432;
  left.height = 768;
  // A negative coordinate must survive the round trip: Read hands back what was stored, and
  // fitting it to the displays is the work of Within.
  left.x = -20;
  left.y = 40;
  left.fullScreen = true;
  ASSERT_TRUE(left.Write(file, why)) << why;
  const auto back = WindowPlace::Read(file, why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->width, 432);
  EXPECT_EQ(back->height, 768);
  EXPECT_EQ(back->x, -20);
  EXPECT_EQ(back->y, 40);
  EXPECT_TRUE(back->fullScreen);
  // The temporary file beside the kept one must be gone after a successful write.
  EXPECT_FALSE(std::filesystem::exists(tmp / "window.json.tmp"));

  // A temporary file that is a link (made while the game ran) is not
  // written through, nor put in the kept file's place.
  gapfill::test::TempDir::Write(tmp / "precious.txt", "precious");
  std::filesystem::create_symlink(tmp / "precious.txt", tmp / "window.json.tmp");
  EXPECT_FALSE(left.Write(file, why));
  EXPECT_NE(why.find("it is a symbolic link, which the game does not follow"), std::string::npos) << why;
  EXPECT_EQ(gapfill::test::TempDir::Read(tmp / "precious.txt"), "precious");
  // The kept file must still be a regular file, not the link moved into its place.
  EXPECT_FALSE(std::filesystem::is_symlink(file));
  std::filesystem::remove(tmp / "window.json.tmp");

  // Each text breaks one rule and must be refused with its own reason. 1e9 has a whole value but
  // is still refused, because of how it is written.
  const struct {
    const char* text;
    const char* reason;
  } bad[] = {
      {"{\"width\": 432, \"height\"", "malformed"},
      {"[432, 768]", "not an object"},
      {"{\"width\": 432}", "no size"},
      {"{\"width\": 1e9, \"height\": 768}", "'width' is not a whole number"},
      {"{\"width\": 99999999, \"height\": 768}", "'width' is out of range"},
      {"{\"width\": 432, \"height\": 768, \"fullScreen\": 1}", "'fullScreen' is not true or false"},
  };
  for (const auto& b : bad) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Read opens it. Opening it also empties the file of the previous case.
    std::ofstream(file) << b.text;
    EXPECT_FALSE(WindowPlace::Read(file, why)) << b.text;
    EXPECT_NE(why.find(b.reason), std::string::npos) << b.text << ": " << why;
  }
  // Half a place does not spoil the file: the size is still used and the lone x is dropped.
  std::ofstream(file) << "{\"width\": 432, \"height\": 768, \"x\": 10}";
  const auto half = WindowPlace::Read(file, why);
  ASSERT_TRUE(half) << why;
  EXPECT_FALSE(half->x) << "a place needs both x and y";
}

}  // namespace
