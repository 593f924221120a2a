// Names of the typed analytics events; the member name is the event name sent.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/EnumNames.h"

namespace Kestro {

// Values run from 0 to 22 without gaps, in the same order as the strings given to GF_ENUM_NAMES
// below. A new event needs its member and its string at the same position in both lists.
enum class EventNameEnum : int32_t {
  app_loading = 0,
  game_scene_level = 1,
  buy_iap = 2,
  show_video = 3,
  video_rewarded = 4,
  show_interstitial = 5,
  level_start = 6,
  remove_ads_success = 7,
  ctr_impression = 8,
  ctr_click = 9,
  level_end = 10,
  level_up = 11,
  use_booster = 12,
  post_score = 13,
  app_spent_time = 14,
  tutorial_begin = 15,
  tutorial_complete = 16,
  screen_view = 17,
  earn_virtual_currency = 18,
  spend_virtual_currency = 19,
  show_rate = 20,
  click_icon_shortcut = 21,
  af_purchase = 22,
};

}  // namespace Kestro

// Ordered like the members: use_booster = 12 is the thirteenth string. The list stands between the
// two namespace blocks, so it names the enum with its namespace.
GF_ENUM_NAMES(Kestro::EventNameEnum, "app_loading", "game_scene_level", "buy_iap", "show_video",
              "video_rewarded", "show_interstitial", "level_start", "remove_ads_success", "ctr_impression",
              "ctr_click", "level_end", "level_up", "use_booster", "post_score", "app_spent_time",
              "tutorial_begin", "tutorial_complete", "screen_view", "earn_virtual_currency",
              "spend_virtual_currency", "show_rate", "click_icon_shortcut", "af_purchase")

namespace Kestro {

// The typed records return this text from EventName().
inline std::string ToString(EventNameEnum value) { return engine::EnumNameOrNumber(value); }

}  // namespace Kestro
