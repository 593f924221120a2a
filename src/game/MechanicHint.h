// A level's one-time hint: the first level with a new thing (ground cells,
// cells over the sky, a bomb, a timer) tells the player what it does, once.
// The hint shows on the HUD when the blocks have appeared and goes at the
// first pick-up or after a while, the clock and the idle hint stopped
// meanwhile; the store remembers it was shown, so it
// never shows again, not on a retry and not after a restart of the app.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/LevelHud.h"

class GameManager;

class MechanicHint : public engine::Component {
  GF_COMPONENT(MechanicHint)
 public:
  static constexpr const char* kStorePrefix = "hint_seen_";
  static constexpr float kShowSeconds = 6.0f;

  engine::Ref<GameManager> manager;
  std::string key;   // what the hint is about; one store entry a key
  std::string text;  // the words shown
  std::string icon;  // the picture beside them, a sprite name

  template <class V>
  void Fields(V& v) {
    v("manager", manager);
    v("key", key);
    v("text", text);
    v("icon", icon);
  }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  static bool Seen(const std::string& key);

 private:
  void Hide();
  // What the card must leave in view: the blocks and the gap.
  std::vector<LevelHud::Span> KeepClear() const;
  enum class Phase { Waiting, Shown, Done };
  Phase phase_ = Phase::Done;
  float shownFor_ = 0;
  LevelPause::Hold hold_ = 0;  // on the clock, while the card shows
};
