/*
 * Walks up from an object through its enabled fade groups to work out the opacity and interaction
 * it inherits; a null object gets alpha 1 and true.
 */
#include "engine/ui/FadeGroup.h"

#include "engine/core/Fields.h"

namespace engine {

GF_COMPONENT_FIELDS(FadeGroup)

namespace {
// Visits the enabled groups that reach `go`, nearest first, until `f` returns
// false or a group ignores its parents.
template <class F>
void ForEachGroup(const GameObject* go, F&& f) {
  for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
    bool stop = false;
    for (auto& c : t->gameObject()->components()) {
      // A disabled group is skipped whole, so its ignoreParentGroups does not end the walk.
      if (!c->isFadeGroup() || !c->enabled()) continue;
      const auto* g = static_cast<const FadeGroup*>(c.get());
      if (!f(*g)) return;
      // Remembered until the inner loop ends, so further groups on the same object still count.
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

float FadeGroup::EffectiveAlpha(const GameObject* go) {
  float a = 1;
  ForEachGroup(go, [&](const FadeGroup& g) {
    // Two groups at 0.5 give 0.25; at zero the walk ends, as no clamped factor can raise it.
    a *= Mathf::Clamp01(g.alpha);
    return a > 0;
  });
  return a;
}

bool FadeGroup::AllowsInteraction(const GameObject* go) {
  bool ok = true;
  ForEachGroup(go, [&](const FadeGroup& g) { return ok = g.interactable; });
  return ok;
}

bool FadeGroup::BlocksRaycasts(const GameObject* go) {
  bool ok = true;
  ForEachGroup(go, [&](const FadeGroup& g) { return ok = g.blocksRaycasts; });
  return ok;
}

}  // namespace engine
