/*
 * Turns a level's theme into what is seen: Init picks the look of the start, target and character
 * states and the skeleton that plays from then on. It also draws the random variants once, so the
 * later move, idle and fail calls agree with each other. Those calls go through SetAnim, which
 * loops a named clip on the current theme's skeleton.
 */
#include "game/ThemeManager.h"

#include "engine/render/Animator.h"
#include "engine/core/Fields.h"
#include "engine/render/ParticleSystem.h"
#include "engine/core/Random.h"
#include "engine/render/SkeletonAnimation.h"
#include "game/CharacterTrigger.h"
#include "game/Const.h"
#include "game/VisualState.h"
#include "engine/sched/Routine.h"

GF_COMPONENT_FIELDS(ThemeManager)

engine::Transform* ThemeManager::house() const { return beginState ? beginState->transform() : nullptr; }
engine::Transform* ThemeManager::wc() const { return targetState ? targetState->transform() : nullptr; }

void ThemeManager::Init(Theme newTheme, std::function<void(engine::GameObject*)> onTrigger) {
  theme = newTheme;
  const int look = static_cast<int>(theme);
  for (VisualState* state : {beginState.get(), targetState.get(), characterState.get()})
    if (state) state->SetState(look);
  // Listed in the order of Theme's values, since SetAnim indexes this list with the theme.
  skeAanim = {dogAnim, grandmaAnim, marioAnim};
  if (characterTrigger) characterTrigger->trigger += std::move(onTrigger);
  mario_rush = engine::Random::Range(0, 2) == 1;
  granmaIdle = engine::Random::Range(1, 4);
  if (theme == Theme::Dog && beeAnim) beeAnim->Play("BeeIdle");
}

void ThemeManager::SetAnim(const std::string& anim) {
  const auto index = static_cast<size_t>(theme);
  // A negative theme wraps to a huge index, so this one comparison rejects it too.
  if (index >= skeAanim.size() || !skeAanim[index]) return;
  skeAanim[index]->state().SetAnimation(0, anim, true);
}

void ThemeManager::MoveAnim() {
  SetAnim(theme == Theme::Mario && mario_rush ? Const::ANIM_MOVE_RUSH : Const::ANIM_MOVE);
}

void ThemeManager::IdleAnim() {
  // Variant 1 is the bare clip name; 2 gives ANIM_IDLE followed by "2".
  if (theme == Theme::Grandma)
    SetAnim(granmaIdle == 1 ? std::string(Const::ANIM_IDLE) : Const::ANIM_IDLE + std::to_string(granmaIdle));
  else if (theme == Theme::Mario && mario_rush)
    SetAnim(Const::ANIM_IDLE_RUSH);
  else
    SetAnim(Const::ANIM_IDLE);
}

void ThemeManager::WinAnim() {
  if (theme != Theme::Dog) return;
  SetAnim(engine::Random::Range(0, 2) == 0 ? std::string(Const::ANIM_WIN)
                                           : Const::ANIM_WIN + std::string("2"));
}

void ThemeManager::Win(engine::Vector3 camPos) {
  if (!winEff) return;
  engine::Transform* t = winEff->transform();
  // Follows the camera sideways only; the effect keeps its own height.
  t->SetPosition({camPos.x, t->position().y, 10});
  winEff->Play();
}

engine::Routine ThemeManager::DoAnimFail() {
  switch (theme) {
    case Theme::Mario:
      SetAnim(Const::ANIM_LOSE);
      // The first clip is set looping as well, so this wait decides when "lose_loop" replaces it.
      co_await engine::WaitForSeconds{0.4f};
      SetAnim("lose_loop");
      break;
    case Theme::Grandma:
      SetAnim(granmaIdle == 3 ? Const::ANIM_LOSE + std::string("2") : std::string(Const::ANIM_LOSE));
      break;
    case Theme::Dog:
      if (beeAnim && charRoot) {
        beeAnim->transform()->SetParent(charRoot.get());
        // Set after the reparenting, so zero means charRoot's own origin.
        beeAnim->transform()->SetLocalPosition({0, 0, 0});
        beeAnim->Play("BeeAttack");
      }
      SetAnim(engine::Random::Range(0, 2) == 0 ? std::string(Const::ANIM_LOSE)
                                               : Const::ANIM_LOSE + std::string("2"));
      break;
  }
}
