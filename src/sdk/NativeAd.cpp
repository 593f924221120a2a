/*
 * Keeps a native ad's content and registered objects, and raises its paid event at most once.
 * Register looks for a visible object at once and otherwise leaves a per-frame check running. Both
 * work on the shared State, so the check does not need the NativeAd itself.
 */
#include "sdk/NativeAd.h"

#include "engine/core/GameObject.h"
#include "sdk/AdLoad.h"
#include "sdk/AdNetwork.h"

namespace sdk {

NativeAd::NativeAd(std::string adUnitId, const FormatSettings& content)
    : adUnitId_(std::move(adUnitId)),
      content_(content),
      icon_{"adnetwork/native_icon"},
      adChoices_{"adnetwork/ad_choices"},
      s_(std::make_shared<State>()) {}

NativeAd::~NativeAd() { Destroy(); }

bool NativeAd::Register(Role role, engine::GameObject* go) {
  if (!go || s_->destroyed) return false;
  s_->registered.emplace_back(role, go);
  const PaidValue paid{content_.revenueMicros, content_.precision, content_.currency};
  // An ad registered while its panel is hidden is not seen: it is paid when
  // the panel shows, and never when it is replaced before.
  if (!CountImpressionIfShown(s_, paid) && !s_->watching) {
    s_->watching = true;
    // The state is held weakly: the watch does not keep a dropped ad alive and finishes once it is
    // gone.
    AdNetwork::Get().EveryFrame([weak = std::weak_ptr(s_), paid] {
      auto s = weak.lock();
      return !s || CountImpressionIfShown(s, paid);
    });
  }
  return true;
}

bool NativeAd::CountImpressionIfShown(const std::shared_ptr<State>& s, const PaidValue& paid) {
  if (s->impressionCounted || s->destroyed) return true;
  for (auto& [role, ref] : s->registered) {
    if (engine::GameObject* go = ref.get(); go && go->activeInHierarchy()) {
      // Marked before the event goes out, so several visible objects still make one impression.
      s->impressionCounted = true;
      EmitEvent(s, [paid](State& state) { state.paid.Raise(paid); });
      return true;
    }
  }
  return false;
}

std::vector<std::pair<NativeAd::Role, engine::GameObject*>> NativeAd::RegisteredObjects() const {
  std::vector<std::pair<Role, engine::GameObject*>> out;
  for (auto& [role, ref] : s_->registered)
    if (ref) out.emplace_back(role, ref.get());
  return out;
}

void NativeAd::Destroy() {
  // The exchange makes a second call, such as the destructor's after an explicit Destroy, return
  // at once.
  if (s_->destroyed.exchange(true)) return;
  s_->paid.Clear();
  s_->registered.clear();
}

}  // namespace sdk
