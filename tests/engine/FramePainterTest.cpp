// Drawing only what changed must give the very picture a whole redraw gives,
// and what the frames cost is told scene by scene.
// Software renderers get the same frames: one paints them as the window does
// (changes only, over the picture it keeps), one redraws each frame whole;
// after every frame their pixels must match exactly, and stay within a level
// or three of a third that leaves all resampling and tinting to the renderer.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/platform/FrameCosts.h"
#include "engine/render/DrawList.h"
#include "engine/render/FramePainter.h"
#include "engine/render/ScaledPictures.h"
#include "engine/render/ScreenBlend.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/UiPainter.h"

namespace {

using namespace engine;

constexpr int kW = 120, kH = 160;

// What a frame shows; each step of the table below changes some of it.
struct Frame {
  std::string what;
  float ax = 10, ay = 20;      // a blended sprite
  float turn = 0;              // a turned sprite, degrees
  Uint8 tintAlpha = 200;       // a magnified, tinted copy
  float big = 48;              // its size
  bool extra = true;           // a sprite that comes and goes, over the first
  bool extraFirst = false;     // drawn below the first instead of above it
  int clipTop = 0;             // the clip of the last sprite
  Uint8 texel = 90;            // the changing texture's content (a new serial each time it changes)
  Uint8 dot = 255;             // the red of a sprite on an unblended one
  size_t maxPixels = kW * kH;  // what drawing it again may cost at most
  int coverTop = -1;           // an unblended fill over every row from this one down (an ad); none below 0
};

struct Target {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* art = nullptr;
  SDL_Texture* label = nullptr;
  DrawList list;
  FramePainter painter;

  // `scaling`: how the textures made here scale (the window asks "linear").
  explicit Target(const char* scaling = "linear") {
    const char* set = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    const std::string was = set ? set : "";
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, scaling);
    surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    renderer = SDL_CreateSoftwareRenderer(surface);
    // A picture with soft, transparent edges, so blending and sampling show.
    std::vector<Uint32> pixels(32 * 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const Uint32 a =
            static_cast<Uint32>(std::min(255, (std::min(std::min(x, 31 - x), std::min(y, 31 - y))) * 40));
        pixels[static_cast<size_t>(y * 32 + x)] =
            a << 24 | static_cast<Uint32>(x * 8) << 16 | static_cast<Uint32>(y * 8) << 8 | 0x40u;
      }
    // Streaming, as the art is on the software renderer: its pixels can be read.
    art = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 32, 32);
    SDL_UpdateTexture(art, nullptr, pixels.data(), 32 * 4);
    label = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 16, 8);
    if (set)
      SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, was.c_str());
    else
      SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);
  }
  ~Target() {
    painter.Invalidate();  // its pictures go before the renderer that owns them
    SDL_DestroyTexture(art);
    SDL_DestroyTexture(label);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }

  void Record(const Frame& f, Uint8& shownTexel, uint64_t& serial) {
    if (f.texel != shownTexel) {
      std::vector<Uint32> px(16 * 8, 0xff000000u | static_cast<Uint32>(f.texel) << 8);
      SDL_UpdateTexture(label, nullptr, px.data(), 16 * 4);
      shownTexel = f.texel;
      ++serial;
    }
    list.SetClip({0, 0, kW, kH});
    list.Fill({0, 0, kW, kH}, {30, 40, 50, 255}, SDL_BLENDMODE_NONE);
    list.Copy(art, 0, {0, 0, 32, 32}, {60, 100, 32, 32}, {255, 255, 255, 255}, SDL_BLENDMODE_NONE);
    list.Copy(art, 0, {8, 8, 12, 12}, {68.5f, 108, 12, 12}, {f.dot, 255, 255, 255}, SDL_BLENDMODE_BLEND);
    auto first = [&] {
      list.Copy(art, 0, {0, 0, 32, 32}, {f.ax, f.ay, 32, 32}, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND);
    };
    auto extra = [&] {
      list.Copy(art, 0, {4, 4, 24, 24}, {f.ax + 12, f.ay + 6, 24, 24}, {255, 120, 120, 180},
                SDL_BLENDMODE_BLEND);
    };
    if (f.extra && f.extraFirst) extra();
    first();
    if (f.extra && !f.extraFirst) extra();
    // Magnified one and a half times: resampled.
    list.Copy(art, 0, {0, 0, 32, 32}, {30, 40, f.big, f.big}, {200, 255, 160, f.tintAlpha},
              SDL_BLENDMODE_BLEND);
    // Turned about its centre, as two triangles.
    const float c = std::cos(f.turn * 3.14159265f / 180), s = std::sin(f.turn * 3.14159265f / 180);
    auto at = [&](float x, float y, float u, float v) {
      return SDL_Vertex{{70 + x * c - y * s, 60 + x * s + y * c}, {255, 255, 255, 230}, {u, v}};
    };
    const SDL_Vertex a = at(-20, -12, 0, 0), b = at(20, -12, 1, 0), d = at(20, 12, 1, 1),
                     e = at(-20, 12, 0, 1);
    const SDL_Vertex tri[6] = {a, b, d, a, d, e};
    list.Triangles(art, 0, tri, 6, SDL_BLENDMODE_BLEND);
    // Mirrored, upright and larger than its picture: the renderer's turning copy.
    auto mirrored = [](float x, float y, float u, float v) {
      return SDL_Vertex{{x, y}, {255, 255, 255, 255}, {u, v}};
    };
    const SDL_Vertex ma = mirrored(40, 70, 1, 0), mb = mirrored(76, 70, 0, 0), mc = mirrored(76, 94, 0, 1),
                     md = mirrored(40, 94, 1, 1);
    const SDL_Vertex mirror[6] = {ma, mb, mc, ma, mc, md};
    list.Triangles(art, 0, mirror, 6, SDL_BLENDMODE_BLEND);
    list.Fill({5, 130, 50, 10.5f}, {255, 255, 0, 90}, SDL_BLENDMODE_BLEND);
    list.Copy(label, serial, {0, 0, 16, 8}, {90, 140, 16, 8}, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND);
    list.SetClip({0, f.clipTop, kW, kH - f.clipTop});
    list.Copy(art, 0, {0, 0, 32, 32}, {80, 0, 32, 32}, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND);
    list.SetClip({0, 0, kW, kH});
    if (f.coverTop >= 0)
      list.Fill({0, static_cast<float>(f.coverTop), kW, static_cast<float>(kH - f.coverTop)},
                {12, 12, 20, 255}, SDL_BLENDMODE_NONE);
  }

  std::vector<Uint8> Pixels() const {
    SDL_RenderFlush(renderer);
    const auto* p = static_cast<const Uint8*>(surface->pixels);
    std::vector<Uint8> out;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        for (int k = 0; k < 3; ++k) out.push_back(p[y * surface->pitch + x * 4 + k]);  // not the unused byte
    return out;
  }
};

// The most two pictures differ in any channel of any pixel.
int MostApart(const Target& a, const Target& b) {
  const std::vector<Uint8> p = a.Pixels(), q = b.Pixels();
  int most = 0;
  for (size_t i = 0; i < p.size(); ++i) most = std::max(most, std::abs(p[i] - q[i]));
  return most;
}

TEST(FramePainter, DrawingOnlyWhatChangedGivesTheWholeRedrawsPicture) {
  // clang-format off
  const std::vector<Frame> frames = {
      {.what = "first frame, drawn whole"},
      {.what = "nothing changed", .maxPixels = 0},
      {.what = "a sprite moved, under the magnified one", .ax = 22, .ay = 30, .maxPixels = 6000},
      {.what = "a sprite moved by a fraction", .ax = 22.4f, .ay = 30.7f, .maxPixels = 6000},
      {.what = "the turned sprite turned", .ax = 22.4f, .ay = 30.7f, .turn = 17, .maxPixels = 6000},
      {.what = "one sprite went", .ax = 22.4f, .ay = 30.7f, .turn = 17, .extra = false, .maxPixels = 6000},
      {.what = "it came back below the other",
       .ax = 22.4f, .ay = 30.7f, .turn = 17, .extraFirst = true, .maxPixels = 6000},
      {.what = "the two swapped places in the order",
       .ax = 22.4f, .ay = 30.7f, .turn = 17, .extraFirst = false, .maxPixels = 6000},
      {.what = "the tint faded", .ax = 22.4f, .ay = 30.7f, .turn = 17, .tintAlpha = 60, .maxPixels = 6000},
      {.what = "the magnified one grew", .ax = 22.4f, .ay = 30.7f, .turn = 17, .tintAlpha = 60, .big = 53.5f,
       .maxPixels = 6000},
      {.what = "a clip moved", .ax = 22.4f, .ay = 30.7f, .turn = 17, .tintAlpha = 60, .clipTop = 10,
       .maxPixels = 6000},
      {.what = "a texture got new content", .ax = 22.4f, .ay = 30.7f, .turn = 17, .tintAlpha = 60,
       .clipTop = 10, .texel = 200, .maxPixels = 1000},
      {.what = "a sprite on an unblended one changed", .ax = 22.4f, .ay = 30.7f, .turn = 17, .tintAlpha = 60,
       .clipTop = 10, .texel = 200, .dot = 40, .maxPixels = 400},
      {.what = "everything at once", .ax = 70, .ay = 90, .turn = 200, .tintAlpha = 255, .extra = true,
       .extraFirst = true, .clipTop = 3, .texel = 20},
  };  // clang-format on

  // `whole` draws every frame whole with the same pictures; `straight` leaves
  // every resampling and tinting to the renderer. The first two either leave
  // the turned picture to the renderer or write it on the screen themselves.
  // Under the window's smooth scaling and with the nearest texel.
  for (const char* scaling : {"linear", "nearest"})
    for (const bool onScreen : {false, true}) {
      Target kept(scaling), whole(scaling), straight(scaling);
      ASSERT_NE(kept.renderer, nullptr) << SDL_GetError();
      ASSERT_NE(whole.renderer, nullptr) << SDL_GetError();
      ASSERT_NE(straight.renderer, nullptr) << SDL_GetError();
      if (onScreen) {
        for (Target* t : {&kept, &whole}) {
          t->painter.SetOutputFormat(SDL_PIXELFORMAT_RGB888);
          t->painter.SetOutputSurface(t->surface);
        }
      }
      Uint8 keptTexel = 0, wholeTexel = 0, straightTexel = 0;
      uint64_t keptSerial = 0, wholeSerial = 0, straightSerial = 0;
      for (const Frame& f : frames) {
        kept.Record(f, keptTexel, keptSerial);
        kept.painter.Paint(kept.renderer, kept.list, kW, kH, true);
        whole.Record(f, wholeTexel, wholeSerial);
        whole.painter.Invalidate();
        whole.painter.Paint(whole.renderer, whole.list, kW, kH, true);
        straight.Record(f, straightTexel, straightSerial);
        straight.painter.Paint(straight.renderer, straight.list, kW, kH, false);
        const std::string how = std::string(", ") + scaling + (onScreen ? ", on screen" : "");
        EXPECT_TRUE(kept.Pixels() == whole.Pixels()) << f.what << how;
        // A picture tinted beforehand is blended by the renderer's plain path,
        // which rounds a level or so apart from its tinting one: never more.
        EXPECT_LE(MostApart(kept, straight), 3) << f.what << how;
        EXPECT_LE(static_cast<size_t>(kept.painter.lastPixels()), f.maxPixels) << f.what << how;
      }
    }
}

TEST(FramePainter, APopupFadingInOverTheSceneGivesTheWholeRedrawsPicture) {
  // A scene that stands still under the fade, and one that plays on under it
  // (a sprite walking, its tint changing, one going and coming back).
  for (const bool moving : {false, true}) {
    Target kept, whole, straight;
    ASSERT_NE(kept.renderer, nullptr) << SDL_GetError();
    kept.painter.SetOutputFormat(SDL_PIXELFORMAT_RGB888);
    whole.painter.SetOutputFormat(SDL_PIXELFORMAT_RGB888);
    // The kept one writes the scene, the faded and the turned pictures on its
    // pixels itself; the whole one writes the turned pictures the same way.
    kept.painter.SetOutputSurface(kept.surface);
    whole.painter.SetOutputSurface(whole.surface);
    Uint8 keptTexel = 0, wholeTexel = 0, straightTexel = 0;
    uint64_t keptSerial = 0, wholeSerial = 0, straightSerial = 0;
    int overScene = 0;
    // The last step is the fade's end: the dim has stopped, the panel not yet.
    for (int step = 0; step <= 11; ++step) {
      const auto alpha = [&](int per) { return static_cast<Uint8>(std::min(255, step * per)); };
      Frame scene{.what = "the scene", .ax = 22.4f, .ay = 30.7f, .turn = 17};
      if (moving) {
        scene.ax += static_cast<float>(step) * 3.5f;
        scene.tintAlpha = static_cast<Uint8>(255 - step * 9);
        scene.extra = step % 4 != 3;
      }
      // A coloured dim over the whole screen and a panel, both fading in.
      auto record = [&](Target& t, Uint8& texel, uint64_t& serial) {
        t.Record(scene, texel, serial);
        if (step == 0) return;
        t.list.SetClip({0, 0, kW, kH});
        t.list.Fill({0, 0, kW, kH}, {20, 40, 60, static_cast<Uint8>(std::min(step, 10) * 15)},
                    SDL_BLENDMODE_BLEND);
        t.list.Copy(t.art, 0, {0, 0, 32, 32}, {40, 50, 32, 32}, {255, 255, 255, alpha(25)},
                    SDL_BLENDMODE_BLEND);
        // A panel shown larger than its picture fades from that picture resampled once.
        t.list.Copy(t.art, 0, {0, 0, 32, 32}, {50, 70, 56, 44}, {255, 255, 255, alpha(23)},
                    SDL_BLENDMODE_BLEND);
        // A coloured label on it, fading with it, at its own size and larger.
        t.list.Copy(t.art, 0, {2, 3, 24, 20}, {58, 76, 24, 20}, {77, 191, 89, alpha(21)},
                    SDL_BLENDMODE_BLEND);
        t.list.Copy(t.art, 0, {2, 3, 24, 20}, {70, 90, 31, 27}, {51, 51, 64, alpha(25)}, SDL_BLENDMODE_BLEND);
        // An ad beside it, not faded: an unblended panel with a picture on it.
        t.list.Fill({4.5f, 118, 60, 36}, {250, 250, 245, 255}, SDL_BLENDMODE_NONE);
        t.list.Copy(t.art, 0, {0, 0, 32, 32}, {10, 120, 24, 24}, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND);
      };
      record(kept, keptTexel, keptSerial);
      kept.painter.Paint(kept.renderer, kept.list, kW, kH, true);
      record(whole, wholeTexel, wholeSerial);
      whole.painter.Invalidate();
      whole.painter.Paint(whole.renderer, whole.list, kW, kH, true);
      record(straight, straightTexel, straightSerial);
      straight.painter.Paint(straight.renderer, straight.list, kW, kH, false);
      overScene += kept.painter.lastOverScene();
      EXPECT_TRUE(kept.Pixels() == whole.Pixels()) << "step " << step << (moving ? ", moving" : "");
      // The renderer resampling and fading a picture in one copy rounds its
      // low alphas a level further apart than it does either alone.
      EXPECT_LE(MostApart(kept, straight), 4) << "step " << step << (moving ? ", moving" : "");
    }
    // Still or moving under the dim: from the dim's first frame on, the
    // fade's end too.
    EXPECT_EQ(overScene, 11) << (moving ? "moving" : "still");
    EXPECT_FALSE(whole.painter.lastOverScene()) << "a painter that lost its picture has no scene";
  }
}

TEST(FramePainter, PicturesWrittenOnTheScreenAreTheRenderersOwn) {
  // Copies the renderer draws from a picture of the painter's (resampled,
  // tinted, faded) are written on the screen's pixels by hand: exactly as
  // the renderer blends that same picture, over an unblended background.
  struct Case {
    const char* what;
    SDL_Rect src;
    SDL_FRect dst;
    SDL_Color color;
  };
  const Case cases[] = {
      {"resampled", {0, 0, 32, 32}, {20, 30, 48, 48}, {255, 255, 255, 255}},
      {"resampled, at a fraction of a pixel",
       {0, 0, 32, 32},
       {20.6f, 30.3f, 41.5f, 37.2f},
       {255, 255, 255, 255}},
      {"tinted", {0, 0, 32, 32}, {20, 30, 32, 32}, {200, 255, 160, 255}},
      {"faded", {4, 4, 24, 24}, {20, 30, 24, 24}, {255, 255, 255, 128}},
      {"tinted, faded and resampled", {2, 3, 24, 20}, {20, 30, 31, 27}, {77, 191, 89, 100}},
  };
  for (const Case& c : cases) {
    Target onScreen, byRenderer;
    ASSERT_NE(onScreen.renderer, nullptr) << SDL_GetError();
    ASSERT_NE(byRenderer.renderer, nullptr) << SDL_GetError();
    onScreen.painter.SetOutputFormat(SDL_PIXELFORMAT_RGB888);
    onScreen.painter.SetOutputSurface(onScreen.surface);
    for (Target* t : {&onScreen, &byRenderer}) {
      t->list.SetClip({0, 0, kW, kH});
      t->list.Fill({0, 0, kW, kH}, {30, 40, 50, 255}, SDL_BLENDMODE_NONE);
      t->list.Copy(t->art, 0, {0, 0, 32, 32}, {30, 40, 32, 32}, {255, 255, 255, 255}, SDL_BLENDMODE_NONE);
      t->list.Copy(t->art, 0, c.src, c.dst, c.color, SDL_BLENDMODE_BLEND);
      t->painter.Paint(t->renderer, t->list, kW, kH, true);
    }
    EXPECT_TRUE(onScreen.Pixels() == byRenderer.Pixels()) << c.what;
  }
}

TEST(FramePainter, DrawsWholeWhenTheTargetLostItsPicture) {
  Target t;
  ASSERT_NE(t.renderer, nullptr) << SDL_GetError();
  Uint8 texel = 0;
  uint64_t serial = 0;
  auto paint = [&](int w, int h) {
    t.Record({}, texel, serial);
    t.painter.Paint(t.renderer, t.list, w, h, true);
    return t.painter.lastPixels();
  };
  paint(kW, kH);
  EXPECT_EQ(paint(kW, kH), 0);
  EXPECT_EQ(paint(kW, kH - 10), kW * (kH - 10)) << "a new size";
  t.painter.Invalidate();
  EXPECT_EQ(paint(kW, kH - 10), kW * (kH - 10)) << "after the renderer lost its targets";
  EXPECT_TRUE(t.list.size() == 0) << "the painter keeps the list it was given";
}

TEST(FramePainter, AFrameThatChangesNothingIsNeitherDrawnNorShownOnAnyRenderer) {
  for (const bool keeps : {true, false}) {
    Target t;
    ASSERT_NE(t.renderer, nullptr) << SDL_GetError();
    Uint8 texel = 0;
    uint64_t serial = 0;
    auto paint = [&](const Frame& f) {
      t.Record(f, texel, serial);
      t.painter.Paint(t.renderer, t.list, kW, kH, keeps);
      return t.painter.lastUnchanged();
    };
    EXPECT_FALSE(paint({})) << "the first frame";
    EXPECT_TRUE(paint({})) << (keeps ? "kept" : "redrawn") << ": the same frame again";
    EXPECT_EQ(t.painter.lastPixels(), 0);
    EXPECT_FALSE(paint({.what = "moved", .ax = 12})) << (keeps ? "kept" : "redrawn") << ": a sprite moved";
    t.painter.Invalidate();
    EXPECT_FALSE(paint({.what = "moved", .ax = 12}))
        << (keeps ? "kept" : "redrawn") << ": after the target lost its picture";
    // Under an unblended fill over the whole screen (a full-screen ad) the
    // game may move on: nothing of it shows, so nothing changes.
    EXPECT_FALSE(paint({.what = "covered", .coverTop = 0})) << "the cover comes";
    EXPECT_TRUE(
        paint({.what = "covered", .ax = 40, .turn = 30, .tintAlpha = 90, .extra = false, .coverTop = 0}))
        << (keeps ? "kept" : "redrawn") << ": all that moved is under the cover";
    EXPECT_EQ(t.painter.lastPixels(), 0);
    // Over part of it, what shows above the cover still counts.
    EXPECT_FALSE(paint({.what = "half covered", .coverTop = 30})) << "the cover moves";
    EXPECT_TRUE(paint({.what = "half covered", .dot = 90, .coverTop = 30}))
        << (keeps ? "kept" : "redrawn") << ": a sprite under the cover changed";
    EXPECT_FALSE(paint({.what = "half covered", .ax = 40, .dot = 90, .coverTop = 30}))
        << (keeps ? "kept" : "redrawn") << ": a sprite across the cover's edge moved";
  }
}

// The painter writes pictures and dims on the screen itself only where the
// renderer blends both as it does: the check must catch either one rounding
// a level apart, anywhere in a row.
TEST(ScreenBlend, TheCheckCoversThePicturesAndTheDimsBlend) {
  struct Case {
    const char* what;
    FadeBlend fade;
    DimBlend dim;
    std::string differs;
  };
  const Case cases[] = {
      {"the painter's own", FadeOver, DimRow, ""},
      {"a picture a level off at one alpha",
       [](uint32_t s, uint32_t d, uint32_t k) { return FadeOver(s, d, k) + ((s >> 24) == 77 ? 1u : 0u); },
       DimRow, "a blended picture"},
      {"a dim a level off at one alpha, in the many-pixel loop", FadeOver,
       [](const uint32_t* from, uint32_t* to, size_t n, SDL_Color c) {
         DimRow(from, to, n, c);
         if (c.a == 130) to[3] += 1;
       },
       "a blended fill"},
      {"a dim a level off in a row's last pixels", FadeOver,
       [](const uint32_t* from, uint32_t* to, size_t n, SDL_Color c) {
         DimRow(from, to, n, c);
         if (c.a == 3) to[n - 1] -= 1;
       },
       "a blended fill"},
  };
  for (const Case& c : cases) EXPECT_EQ(RendererBlendsOtherwise(c.fade, c.dim), c.differs) << c.what;
}

}  // namespace

namespace {

// A faded picture's pixels are those the renderer's own alpha modulation
// gives, for every alpha and every fade, and its colours are kept.
TEST(ScaledPicturesTest, AFadedPictureIsTheRenderersOwnFade) {
  Target t;
  ASSERT_NE(t.renderer, nullptr) << SDL_GetError();
  std::vector<Uint32> pixels(256 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 256; ++x)
      pixels[static_cast<size_t>(y * 256 + x)] = static_cast<Uint32>(x) << 24 |
                                                 static_cast<Uint32>(y * 16) << 16 |
                                                 static_cast<Uint32>(255 - x) << 8 | 7u;
  SDL_Texture* art =
      SDL_CreateTexture(t.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 256, 16);
  SDL_UpdateTexture(art, nullptr, pixels.data(), 256 * 4);
  SDL_Texture* out =
      SDL_CreateTexture(t.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 256, 16);
  auto read = [&](SDL_Texture* from, Uint8 alpha) {
    SDL_SetRenderTarget(t.renderer, out);
    SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(from, 255, 255, 255);
    SDL_SetTextureAlphaMod(from, alpha);
    SDL_RenderCopy(t.renderer, from, nullptr, nullptr);
    std::vector<Uint32> got(256 * 16);
    SDL_RenderReadPixels(t.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, got.data(), 256 * 4);
    SDL_SetRenderTarget(t.renderer, nullptr);
    return got;
  };
  {
    ScaledPictures scaled(t.renderer);
    for (int alpha = 0; alpha < 256; alpha += 3) {
      const Uint8 a = static_cast<Uint8>(alpha);
      SDL_Texture* faded = scaled.Get(art, 0, {0, 0, 256, 16}, 256, 16, {255, 255, 255, a});
      ASSERT_NE(faded, nullptr) << SDL_GetError();
      EXPECT_TRUE(read(faded, 255) == read(art, a)) << "alpha " << alpha;
      scaled.EndFrame();
    }
  }
  SDL_DestroyTexture(out);
  SDL_DestroyTexture(art);
}

TEST(FrameCosts, EachSceneIsToldWhenItEndsWithItsMedianAndSlowestFrames) {
  engine::LogCapture log;
  engine::FrameCosts costs;
  for (double ms : {3.0, 1.0, 2.0}) costs.Add("Initial", ms);
  EXPECT_TRUE(log.Texts().empty()) << "nothing is told while the scene runs";
  costs.Add("Level1", 0.5);
  costs.Add("Level1", 40);
  costs.Report();
  costs.Report();  // nothing left to tell
  EXPECT_EQ(log.Texts(),
            (std::vector<std::string>{
                "Frames of Initial: 3, median 2.00 ms, 99th percentile 3.00 ms, slowest 3.00 ms",
                "Frames of Level1: 2, median 40.00 ms, 99th percentile 40.00 ms, slowest 40.00 ms"}));
}

// A round-ended button stretched wider than its picture keeps its ends: each
// end is half the picture's height of texture, drawn at half the shown height,
// and only the middle stretches; a picture shown at its own shape is one copy.
TEST(UiPainterTest, AStretchedButtonKeepsItsEnds) {
  Target t;
  const Letterbox box = Letterbox::Fit(1080, 1920, 1080, 1920);
  SpriteBatch batch(t.list, box);
  AtlasRegion region;
  region.texture = t.art;
  region.rect = {0, 0, 32, 16};  // a 2:1 picture
  region.width = 200;
  region.height = 100;
  Quad q;
  q.centre = {540, 960};
  q.size = {600, 100};  // 6:1
  ASSERT_TRUE(UiPainter::DrawSliced(batch, region, q));
  ASSERT_EQ(t.list.size(), 3u);
  const auto& c = t.list.commands();
  EXPECT_EQ(c[0].src.w, 8);
  EXPECT_EQ(c[2].src.w, 8);
  EXPECT_EQ(c[2].src.x, 24);
  EXPECT_EQ(c[1].src.w, 16);
  EXPECT_FLOAT_EQ(c[0].dst.w, 50);
  EXPECT_FLOAT_EQ(c[2].dst.w, 50);
  EXPECT_FLOAT_EQ(c[1].dst.w, 500);
  EXPECT_FLOAT_EQ(c[0].dst.x, 240);
  EXPECT_FLOAT_EQ(c[2].dst.x + c[2].dst.w, 840);

  q.size = {200, 100};  // its own shape
  EXPECT_FALSE(UiPainter::DrawSliced(batch, region, q));
}

}  // namespace
