#include "sdk/NativeAd.h"

#include "engine/core/GameObject.h"
#include "sdk/AdLoad.h"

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
  registered_.emplace_back(role, go);
  if (!impressionCounted_) {
    impressionCounted_ = true;
    EmitEvent(s_, [paid = PaidValue{content_.revenueMicros, content_.precision, content_.currency}](
                      State& s) { s.paid.Raise(paid); });
  }
  return true;
}

std::vector<std::pair<NativeAd::Role, engine::GameObject*>> NativeAd::RegisteredObjects() const {
  std::vector<std::pair<Role, engine::GameObject*>> out;
  for (auto& [role, ref] : registered_)
    if (ref) out.emplace_back(role, ref.get());
  return out;
}

void NativeAd::Destroy() {
  if (s_->destroyed.exchange(true)) return;
  s_->paid.Clear();
  registered_.clear();
}

}  // namespace sdk
