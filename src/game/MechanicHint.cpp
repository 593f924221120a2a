#include "game/MechanicHint.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/storage/KeyValueStore.h"
#include "game/Block.h"
#include "game/GameManager.h"
#include "game/HoldManager.h"
#include "game/HoldTile.h"
#include "game/LevelHost.h"
#include "game/LevelHud.h"

GF_COMPONENT_FIELDS(MechanicHint)

bool MechanicHint::Seen(const std::string& key) {
  return engine::KeyValueStore::Current().GetInt(kStorePrefix + key, 0) != 0;
}

void MechanicHint::Start() {
  phase_ = key.empty() || Seen(key) || !manager ? Phase::Done : Phase::Waiting;
  if (phase_ == Phase::Done) return;
  // The callback may be called after this component is gone, so it holds a Ref and tests it first.
  engine::Ref<MechanicHint> self(this);
  manager->OnSelectBlock += [self](Block*) {
    if (self && self->phase_ == Phase::Shown) self->Hide();
  };
}

void MechanicHint::Update() {
  LevelHud* hud = LevelHost::Current().Hud();
  switch (phase_) {
    case Phase::Waiting:
      if (!manager || !manager->GameStart() || !hud || hud->Pause.IsHeld()) return;
      hud->ShowHint(text, icon, KeepClear());
      // Read with the clock and the idle hint stopped; the blocks can still be picked up.
      hud->Pause.Take(hold_, PauseBy::HintCard);
      // Remembered as it shows: a player who closes the app now has seen it.
      engine::KeyValueStore::Current().SetInt(kStorePrefix + key, 1);
      engine::KeyValueStore::Current().Flush();
      phase_ = Phase::Shown;
      shownFor_ = 0;
      return;
    case Phase::Shown:
      if (hud && hud->Pause.IsHeld()) return;  // a popup has the screen: the hint waits under it
      shownFor_ += engine::Time::deltaTime();
      if (shownFor_ >= kShowSeconds) Hide();
      return;
    case Phase::Done:
      return;
  }
}

std::vector<LevelHud::Span> MechanicHint::KeepClear() const {
  std::vector<LevelHud::Span> spans;
  auto add = [&spans](float y, float half) { spans.push_back({y - half, y + half}); };
  // The blocks may still be growing in: their cells at full size.
  for (const auto& ref : manager->blocks) {
    const Block* b = ref.get();
    if (!b) continue;
    const float base = b->position().y, scale = std::abs(b->normalScale().y);
    for (engine::Transform* cell : b->transform()->children())
      add(base + cell->localPosition().y * scale, std::abs(b->margin.y) * scale / 2);
  }
  if (const HoldManager* hold = manager->hold.get())
    for (const auto& tile : hold->tiles)
      if (tile) add(tile->transform()->position().y, std::abs(hold->margin.y) / 2);
  return spans;
}

void MechanicHint::Hide() {
  phase_ = Phase::Done;
  if (LevelHud* hud = LevelHost::Current().Hud()) {
    hud->HideHint();
    hud->Pause.Release(hold_);
  }
}

void MechanicHint::OnDestroy() {
  if (phase_ == Phase::Shown) Hide();
}
