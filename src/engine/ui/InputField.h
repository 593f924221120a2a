// A one-line text box. A click focuses it; while focused, text typed on the
// keyboard (fed by the window back end through the UIEventSystem) is added,
// Backspace removes the last character and Return ends the edit, as does a
// press anywhere else. Every change of the text calls onValueChanged; the end
// of an edit calls onEndEdit with the text. The text shows in `textComponent`,
// and `placeholder` (a hint object) shows while the text is empty. Disabling a
// focused field drops the focus without onEndEdit.
#pragma once
#include <string>
#include <string_view>

#include "engine/core/CallbackList.h"
#include "engine/core/EnumNames.h"
#include "engine/ui/Selectable.h"

namespace engine {

class GameObject;
class Text;

// What may be typed: anything, whole numbers (an optional leading minus), or
// decimal numbers.
enum class ContentType { Standard, IntegerNumber, DecimalNumber };
}  // namespace engine
GF_ENUM_NAMES(engine::ContentType, "Standard", "IntegerNumber", "DecimalNumber")
namespace engine {

class InputField : public Selectable {
  GF_COMPONENT(InputField)
 public:
  CallbackList<const std::string&> onValueChanged;
  CallbackList<const std::string&> onEndEdit;
  Ref<Text> textComponent;
  Ref<GameObject> placeholder;
  int characterLimit = 0;  // 0: no limit
  ContentType contentType = ContentType::Standard;

  template <class V>
  void Fields(V& v) {
    SelectableFields(v);
    v("text", text_);
    v("characterLimit", characterLimit);
    v("contentType", contentType);
    v("textComponent", textComponent);
    v("placeholder", placeholder);
    v("onValueChanged", onValueChanged);
    v("onEndEdit", onEndEdit);
  }

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);
  bool isFocused() const;
  void ActivateInputField();
  // Ends the edit (onEndEdit) when it was focused.
  void DeactivateInputField();

  // Editing while focused (the event system calls these).
  void Type(std::string_view utf8);
  void Backspace();
  void Submit() { DeactivateInputField(); }

  void Awake() override { Show(); }
  void OnDisable() override;

 protected:
  void OnPointerClick() override { ActivateInputField(); }

 private:
  bool Accepts(char32_t c, const std::string& sofar) const;
  void Show();
  std::string text_;
};

}  // namespace engine
