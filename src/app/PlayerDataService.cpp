/*
 * Keeps one player record for the run and carries it to and from its JSON text in the key-value
 * store. The first Instance() reads the text through FromJson and caches the result; from then on
 * callers change that shared object and Save() writes it back whole through ToJson. WhyNotStorable
 * runs the same parser over a text before it is stored, but refuses what loading would repair. The
 * member names are spelt out in ToJson, FromJson and WhyNotStorable, so a new member must be added
 * to all three.
 */
#include "app/PlayerDataService.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/storage/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/BoundedJson.h"

PlayerDataService* PlayerDataService::Instance() {
  std::shared_ptr<PlayerDataService>& record = _instance;
  // A reference to the run's own slot, so filling it below is what makes later calls return here
  // without touching the store.
  if (record) return record.get();
  auto& store = engine::KeyValueStore::Current();
  std::optional<PlayerDataService> loaded;
  if (store.HasKey(KEY)) {
    std::vector<std::string> defaulted;
    loaded = FromJson(store.GetString(KEY), &defaulted);
    // A damaged record must not stop the game: play on with what could be
    // read (progress is worth more than one lost switch), or with a fresh
    // record; the next save writes it back in the proper form.
    if (!loaded) {
      engine::Log::Warning("PlayerDataService: stored player data is not readable, using a new record");
    } else if (!defaulted.empty()) {
      std::string names;
      for (const std::string& n : defaulted) names += (names.empty() ? "" : ", ") + n;
      engine::Log::Warning("PlayerDataService: stored player data misses or cannot read " + names +
                           "; using the defaults for them");
    }
  }
  // With no stored text, or an unreadable one, this is a default record at level 1. Loading writes
  // nothing to the store.
  record = std::make_shared<PlayerDataService>(loaded.value_or(PlayerDataService{}));
  return record.get();
}

// The slot held the record, so pointers taken from Instance() earlier must not be used after this.
void PlayerDataService::Forget() { _instance->reset(); }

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

std::optional<PlayerDataService> PlayerDataService::FromJson(const std::string& text,
                                                            std::vector<std::string>* defaulted) {
  nlohmann::json j;
  try {
    // The record is a few dozen bytes: anything much larger is not one.
    j = engine::BoundedJson::Parse(text, {4096, 4, 64});
  } catch (const engine::BoundedJsonError&) {
    return std::nullopt;
  }
  // Text can be valid JSON and still no record, such as [1] or 7.
  if (!j.is_object()) return std::nullopt;
  PlayerDataService r;
  auto missing = [defaulted](const char* name) {
    if (defaulted) defaulted->emplace_back(name);
  };
  // Read as a signed 64-bit number only when it is one: an unsigned one above
  // the signed range would wrap (2^64 - 1 read as -1).
  auto level = j.find("currentLevel");
  // The parser keeps non-negative integers as unsigned, so 3000000000 is turned away here, while
  // -3 passes and is raised to 1 below. A number with a fraction, such as 2.0, is no integer and
  // counts as unreadable.
  const bool readable = level != j.end() && level->is_number_integer() &&
                        (!level->is_number_unsigned() ||
                         level->get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max()));
  const int64_t value = readable ? level->get<int64_t>() : 0;
  if (readable && value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
    r.currentLevel = std::max<int32_t>(1, static_cast<int32_t>(value));
  else
    missing("currentLevel");
  // Each name is paired with a pointer into r, so a switch that is read lands directly in the
  // result. 1 or "true" in quotes is not converted.
  for (auto [name, field] :
       {std::pair{"enableSound", &r.enableSound}, std::pair{"enableVibrate", &r.enableVibrate},
        std::pair{"enableInterAds", &r.enableInterAds}, std::pair{"enableRewardAds", &r.enableRewardAds},
        std::pair{"enableHandReview", &r.enableHandReview}}) {
    auto it = j.find(name);
    if (it != j.end() && it->is_boolean())
      *field = it->get<bool>();
    else
      missing(name);
  }
  return r;
}

// The checks run from the whole text down to single members, and the first that fails gives the
// message.
std::string PlayerDataService::WhyNotStorable(const std::string& key, const std::string& value) {
  if (key != KEY) return {};
  static const std::vector<std::string> members = {"currentLevel",   "enableSound",     "enableVibrate",
                                                   "enableInterAds", "enableRewardAds", "enableHandReview"};
  std::string all;
  for (const std::string& m : members) all += (all.empty() ? "" : ", ") + m;
  const std::string form = " (the player record is a JSON object of " + all + ")";
  nlohmann::json j;
  try {
    j = engine::BoundedJson::Parse(value, {4096, 4, 64});
  } catch (const engine::BoundedJsonError& e) {
    return e.what() + form;
  }
  if (!j.is_object()) return "it is not a JSON object" + form;
  // Unknown names are looked for before missing ones: with "enableSond" the message names the
  // misspelt member instead of saying that enableSound is missing.
  for (const auto& [name, member] : j.items())
    if (std::find(members.begin(), members.end(), name) == members.end())
      return "there is no member \"" + name + "\"" + form;
  std::vector<std::string> defaulted;
  // Only the list of defaulted members matters here; the record itself is dropped.
  FromJson(value, &defaulted);
  if (!defaulted.empty()) {
    const std::string& name = defaulted.front();
    const bool present = j.contains(name);
    if (name == "currentLevel")
      return present ? "currentLevel is not a whole number from 1 to 2147483647"
                     : "currentLevel is missing" + form;
    return present ? name + " is not true or false" : name + " is missing" + form;
  }
  // FromJson quietly raises 0 to 1 without listing it as defaulted, so the number is checked in
  // the parsed text.
  if (j["currentLevel"].get<int64_t>() < 1) return "currentLevel is below 1: the levels start at 1";
  return {};
}

// Adding 1 to 2147483647 would overflow a signed int, which is undefined, so that level is its own
// successor.
int32_t PlayerDataService::LevelAfter(int32_t level) {
  return level == std::numeric_limits<int32_t>::max() ? level : level + 1;
}
