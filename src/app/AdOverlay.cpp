/*
 * Draws ads over the game and handles the pointer while a full-screen ad is up. Draw paints the
 * visible banners first and then any showing ad on top; Filter asks the ad network for the same
 * showing ad and closes it through the close button. Both use MayClose and kClosePosition, so what
 * the button shows and what it does stay in step. Banners play no part in the filter.
 */
#include "app/AdOverlay.h"

#include <cmath>
#include <functional>
#include <string>

#include "engine/render/SpriteBatch.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/UiPainter.h"
#include "sdk/AdNetwork.h"
#include "sdk/BannerView.h"

namespace {

using engine::Color;
using engine::Quad;
using engine::Vector2;

// Positions in this file are in a 1080 by 1920 design space with y growing upwards.
constexpr float kScreenW = 1080, kScreenH = 1920;
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kInk{0.15f, 0.15f, 0.2f, 1};

void Picture(engine::SpriteBatch& batch, const engine::TextureAtlas& atlas, const char* sprite,
             Vector2 centre, Vector2 size, Color color = kWhite) {
  // A sprite missing from the atlas is skipped, so the rest of the ad is still drawn.
  if (const engine::AtlasRegion* r = atlas.Find(sprite)) {
    Quad q;
    q.centre = centre;
    q.size = size;
    q.color = color;
    batch.Draw(*r, q);
  }
}

void Label(engine::UiPainter& ui, engine::SpriteBatch& batch, const std::string& text, int size, Color color,
           Vector2 centre, Vector2 box) {
  // The box is given by centre and size but DrawText gets two corners: centre {540, 1660} with
  // size {900, 120} becomes {90, 1600} to {990, 1720}.
  ui.DrawText(batch, text, size, color, {0.5f, 0.5f}, true, {centre.x - box.x / 2, centre.y - box.y / 2},
              {centre.x + box.x / 2, centre.y + box.y / 2}, 1);
}

// The inspector can be closed at once; an ad needs its time to have run out, by flag or by
// countdown.
bool MayClose(const sdk::ShowingAd& ad) { return ad.inspector || ad.timeRanOut || ad.timeLeft <= 0; }

void DrawFullScreen(engine::SpriteBatch& batch, engine::UiPainter& ui, const engine::TextureAtlas& atlas,
                    const sdk::ShowingAd& ad) {
  // Opaque: a full-screen ad covers the game entirely, the HUD, the banner and
  // the native panel included.
  batch.FillRect({0, 0}, {kScreenW, kScreenH}, {0.05f, 0.05f, 0.08f, 1});
  if (ad.inspector) {
    Picture(batch, atlas, "ui_panel", {540, 960}, {900, 1000});
    Label(ui, batch, "Ad inspector", 64, kInk, {540, 1340}, {800, 100});
    Label(ui, batch, "Test ads are on. Every ad unit loads from the local ad network.", 40, kInk, {540, 1000},
          {760, 400});
  } else {
    // One of the stand-in pictures, always the same for an ad unit.
    const char* creatives[] = {"ad_creative_1", "ad_creative_2", "ad_creative_3"};
    // Hashing the unit id keeps the picture stable from frame to frame without storing a choice;
    // the remainder by 3 must match the number of creatives.
    Picture(batch, atlas, creatives[std::hash<std::string>{}(ad.adUnitId) % 3], {540, 1020}, {800, 1000});
    Label(ui, batch, ad.headline.empty() ? "Test ad" : ad.headline, 64, kWhite, {540, 1660}, {900, 120});
    if (!ad.body.empty()) Label(ui, batch, ad.body, 40, kWhite, {540, 420}, {900, 100});
    Picture(batch, atlas, "ui_button_green", {540, 260}, {520, 160});
    Label(ui, batch, ad.callToAction.empty() ? "Install" : ad.callToAction, 52, kWhite, {540, 270},
          {480, 120});
    Picture(batch, atlas, "ui_pill", {110, 1815}, {140, 70});
    Label(ui, batch, "Ad", 40, kWhite, {110, 1815}, {140, 70});
    if (ad.format == sdk::AdFormat::Rewarded) {
      const std::string reward = ad.timeRanOut ? "Reward earned" : "Watch to earn your reward";
      Label(ui, batch, reward, 40, {1, 0.9f, 0.5f, 1}, {540, 120}, {900, 80});
    }
  }
  const Vector2 c = AdOverlay::kClosePosition;
  Picture(batch, atlas, "ui_button_round", c, {110, 110}, {0.35f, 0.35f, 0.4f, 1});
  if (MayClose(ad)) {
    Picture(batch, atlas, "icon_close", c, {60, 60});
  } else {
    // Rounding up keeps a 0 from being shown: 4.2 seconds left reads 5 and 0.3 reads 1, and at 0
    // the close icon replaces the number.
    Label(ui, batch, std::to_string(static_cast<int>(std::ceil(ad.timeLeft))), 48, kWhite, c, {110, 110});
  }
}

}  // namespace

void AdOverlay::Draw(engine::SpriteBatch& batch, engine::UiPainter& ui, const engine::TextureAtlas& atlas) {
  for (const sdk::BannerView::Info& banner : sdk::BannerView::VisibleBanners()) {
    const bool top = banner.position == sdk::AdPosition::Top;
    // y is the strip's centre, half its height in from the edge: 1920 - 85 = 1835 at the top, 85
    // at the bottom.
    const float h = 170, y = top ? kScreenH - h / 2 : h / 2;
    Picture(batch, atlas, "ui_banner", {540, y}, {kScreenW, h});
    // The test network's ad: the advertised game, its line and a button; the
    // ad mark in the corner says what it is.
    Picture(batch, atlas, "adnetwork/native_icon", {100, y}, {120, 120});
    Label(ui, batch, "Block Drop: fill every gap!", 40, kInk, {520, y + 22}, {700, 60});
    Label(ui, batch, "Free puzzle game", 30, {0.4f, 0.4f, 0.5f, 1}, {520, y - 30}, {700, 44});
    Picture(batch, atlas, "ui_button_green", {960, y}, {200, 80});
    Label(ui, batch, "PLAY", 36, kWhite, {960, y + 4}, {200, 80});
    Picture(batch, atlas, "adnetwork/ad_choices", {1040, y + h / 2 - 18}, {60, 24});
  }
  // Drawn after the banners because the full-screen ad has to cover them.
  if (auto ad = sdk::AdNetwork::Showing()) DrawFullScreen(batch, ui, atlas, *ad);
}

void AdOverlay::TakePointerFrom(engine::Input& input) {
  input_ = &input;
  // The callback captures this, so the overlay must not be moved or copied while installed, and
  // the input must outlive it because the destructor uses the stored pointer.
  input.SetFilter([this](engine::Input::PointerPhase phase, Vector2 design) { return Filter(phase, design); });
}

AdOverlay::~AdOverlay() {
  // Removes the callback, which would otherwise call into a destroyed overlay.
  if (input_) input_->SetFilter(nullptr);
}

bool AdOverlay::Filter(engine::Input::PointerPhase phase, Vector2 design) {
  const auto ad = sdk::AdNetwork::Showing();
  if (!ad) {
    // Forgets a press left from an ad that has gone, so a later release cannot close the next one.
    pressedOnClose_ = false;
    return false;
  }
  const Vector2 d = design - kClosePosition;
  const bool onClose = d.Magnitude() <= kCloseRadius;
  using Phase = engine::Input::PointerPhase;
  // The press is remembered even while the countdown runs; whether the ad may close is decided at
  // release.
  if (phase == Phase::Press) pressedOnClose_ = onClose;
  if (phase == Phase::Release) {
    // Closing takes a press and a release both within kCloseRadius, so sliding on to or off the
    // button does nothing.
    if (pressedOnClose_ && onClose && MayClose(*ad)) sdk::AdNetwork::CloseShowingAd();
    pressedOnClose_ = false;
  }
  // Returned for every phase and position while an ad shows, not just for hits on the button.
  return true;
}
