// Names of the typed events' parameters; the member name is the name sent.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/EnumNames.h"

namespace Kestro {

// Values run from 0 to 32 without gaps, in the order of the strings below. Record tables and the
// Text, Integer, Floating and Flag helpers take these members rather than raw strings, so a
// parameter's spelling is decided in this file alone.
enum class ParameterEnum : int32_t {
  placement = 0,
  af_adrev_ad_type = 1,
  log_level = 2,
  value = 3,
  name = 4,
  level = 5,
  product_click_buy = 6,
  in_app_key = 7,
  store_product_id = 8,
  price = 9,
  format = 10,
  ad_value = 11,
  placement_name = 12,
  fb_instance_id = 13,
  mode = 14,
  use_booster_count = 15,
  play_time = 16,
  move_count = 17,
  score = 18,
  highest_score = 19,
  success = 20,
  lose_cause = 21,
  is_first_play = 22,
  character = 23,
  time_msec = 24,
  screen_name = 25,
  screen_class = 26,
  item_type = 27,
  item_id = 28,
  open_by = 29,
  action = 30,
  shortcut = 31,
  virtual_currency_name = 32,
};

}  // namespace Kestro

// Keep the order of the members: character = 23 is the twenty-fourth string. Inserting a name in
// one list only would put the later members out of step with their strings.
GF_ENUM_NAMES(Kestro::ParameterEnum, "placement", "af_adrev_ad_type", "log_level", "value", "name", "level",
              "product_click_buy", "in_app_key", "store_product_id", "price", "format", "ad_value",
              "placement_name", "fb_instance_id", "mode", "use_booster_count", "play_time", "move_count",
              "score", "highest_score", "success", "lose_cause", "is_first_play", "character", "time_msec",
              "screen_name", "screen_class", "item_type", "item_id", "open_by", "action", "shortcut",
              "virtual_currency_name")

namespace Kestro {

// Gives the key under which BaseKestroAnalyticLog's helpers store a value.
inline std::string ToString(ParameterEnum value) { return engine::EnumNameOrNumber(value); }

}  // namespace Kestro
