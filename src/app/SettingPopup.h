// The settings popup: sound and haptics switches, the privacy-policy page, and
// a hidden gesture with an access code that opens the cheat panel.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class VisualState;
namespace engine {
class InputField;
}

class SettingPopup : public engine::Component {
  GF_COMPONENT(SettingPopup)
 public:
  engine::Ref<VisualState> soundState;
  engine::Ref<VisualState> vibrateState;
  engine::Ref<engine::GameObject> passwordObj;
  engine::Ref<engine::InputField> pass;

  template <class V>
  void Fields(V& v) {
    v("soundState", soundState);
    v("vibrateState", vibrateState);
    v("passwordObj", passwordObj);
    v("pass", pass);
  }

  void OnEnable() override;

  void SoundClick();
  void VibrateClick();
  void PrivacyClick();
  // The hidden gesture: the fifth tap since the popup opened shows the code box.
  void CheatClick();
  void okPass();
  void closePass();
  void Hide();

 private:
  void RefreshStates();
  int click = 0;
};
