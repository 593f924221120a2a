#include "app/PlayerDataService.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/storage/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/BoundedJson.h"

PlayerDataService* PlayerDataService::_instance = nullptr;

PlayerDataService* PlayerDataService::Instance() {
  if (_instance) return _instance;
  auto& store = engine::KeyValueStore::Current();
  std::optional<PlayerDataService> loaded;
  if (store.HasKey(KEY)) {
    loaded = FromJson(store.GetString(KEY));
    // A damaged record must not stop the game: play on with a fresh one, which
    // the next save writes back in the proper form.
    if (!loaded)
      engine::Log::Warning("PlayerDataService: stored player data is not readable, using a new record");
  }
  _instance = new PlayerDataService(loaded.value_or(PlayerDataService{}));  // lives for the run
  return _instance;
}

void PlayerDataService::Forget() {
  delete _instance;
  _instance = nullptr;
}

void PlayerDataService::SetLevel(int level) {
  currentLevel = level;
  Save();
}

void PlayerDataService::Save() {
  auto& store = engine::KeyValueStore::Current();
  store.SetString(KEY, ToJson());
  store.Flush();
}

std::string PlayerDataService::ToJson() const {
  // nlohmann's object keeps keys sorted, so the member order is written by hand.
  auto b = [](bool v) { return v ? "true" : "false"; };
  return std::string("{\"currentLevel\":") + std::to_string(currentLevel) +
         ",\"enableSound\":" + b(enableSound) + ",\"enableVibrate\":" + b(enableVibrate) +
         ",\"enableInterAds\":" + b(enableInterAds) + ",\"enableRewardAds\":" + b(enableRewardAds) +
         ",\"enableHandReview\":" + b(enableHandReview) + "}";
}

std::optional<PlayerDataService> PlayerDataService::FromJson(const std::string& text) {
  nlohmann::json j;
  try {
    // The record is a few dozen bytes: anything much larger is not one.
    j = engine::BoundedJson::Parse(text, {4096, 4, 64});
  } catch (const engine::BoundedJsonError&) {
    return std::nullopt;
  }
  if (!j.is_object()) return std::nullopt;
  PlayerDataService r;
  auto level = j.find("currentLevel");
  if (level == j.end() || !level->is_number_integer() ||
      (level->is_number_unsigned() && level->get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())))
    return std::nullopt;
  const auto value = level->get<int64_t>();
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  r.currentLevel = static_cast<int32_t>(value);
  for (auto [name, field] :
       {std::pair{"enableSound", &r.enableSound}, std::pair{"enableVibrate", &r.enableVibrate},
        std::pair{"enableInterAds", &r.enableInterAds}, std::pair{"enableRewardAds", &r.enableRewardAds},
        std::pair{"enableHandReview", &r.enableHandReview}}) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_boolean()) return std::nullopt;
    *field = it->get<bool>();
  }
  return r;
}
