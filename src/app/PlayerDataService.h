// The player's progress and settings: the level reached and five switches,
// kept as one compact JSON text under "P_PLAYER_DATA" in the prefs store.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/RunState.h"

class PlayerDataService {
 public:
  PlayerDataService() = default;

  // The one record of the run, loaded from the store (or made new) on first use.
  static PlayerDataService* Instance();

  int32_t currentLevel = 1;
  bool enableSound = true;
  bool enableVibrate = true;
  bool enableInterAds = true;
  bool enableRewardAds = true;
  bool enableHandReview = false;

  void SetLevel(int level);
  // The level after this one; the counter stops at its largest value.
  static int32_t LevelAfter(int32_t level);
  // Writes the whole record and flushes the store.
  void Save();

  // The stored form: the six members in order, no whitespace.
  std::string ToJson() const;
  // None when the text is no JSON object. Members that are missing or cannot
  // be read (a level outside the 32-bit range, a switch that is no boolean)
  // keep their defaults and are named in `defaulted`; the rest are kept. A
  // level below 1 is read as 1, the first level there is.
  static std::optional<PlayerDataService> FromJson(const std::string& text,
                                                   std::vector<std::string>* defaulted = nullptr);
  // Why `value` may not be written under the store's `key` (empty when it
  // may): the record's key takes only a whole record, in the stored form's
  // members and kinds, with a level from 1. `gapfill prefs set` asks, so a
  // slip of the hand (a trailing comma, a member misspelt) is refused there
  // instead of starting the player at level 1 at the next run.
  static std::string WhyNotStorable(const std::string& key, const std::string& value);

  // Drops the record so the next Instance() reads the store again, as a new
  // run of the app would over the same store.
  static void Forget();

 private:
  static constexpr const char* KEY = "P_PLAYER_DATA";
  static inline const engine::RunValue<std::shared_ptr<PlayerDataService>> _instance;  // the run's record
};
