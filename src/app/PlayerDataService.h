// The player's progress and settings: the level reached and five switches,
// kept as one compact JSON text under "P_PLAYER_DATA" in the prefs store.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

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
  // Writes the whole record and flushes the store.
  void Save();

  // The stored form: the six members in order, no whitespace.
  std::string ToJson() const;
  // None when the text is not a record of the stored form.
  static std::optional<PlayerDataService> FromJson(const std::string& text);

  // Drops the record so the next Instance() reads the store again, as a new
  // run of the app would (tests start many runs in one process).
  static void Forget();

 private:
  static constexpr const char* KEY = "P_PLAYER_DATA";
  static PlayerDataService* _instance;
};
