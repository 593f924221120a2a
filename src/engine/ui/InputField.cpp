/*
 * Holds a UTF-8 string and edits it by code points rather than bytes. Typing and Backspace change
 * a copy and hand it to SetText, which ignores equal text, stores the rest, refreshes the display
 * and then notifies. The focus itself lives in the UIEventSystem, so activating and deactivating
 * only ask it to move the focus.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Fields.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEventSystem.h"

namespace engine {

GF_COMPONENT_FIELDS(InputField)

namespace {
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Counts the bytes that start a code point, so C3 A9 counts as 1.
size_t CodePoints(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) n += IsContinuation(c) ? 0 : 1;
  return n;
}

// Reads one code point at `i` (advancing it); malformed bytes read as U+FFFD.
char32_t Next(std::string_view s, size_t& i) {
  const auto c = static_cast<unsigned char>(s[i++]);
  // The lead byte tells how many continuation bytes follow: E2 gives 2, and E2 82 AC reads as
  // 0x20AC.
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (c >= 0x80 && more == 0) return 0xFFFD;
  char32_t cp = more == 3 ? c & 0x07 : more == 2 ? c & 0x0F : more == 1 ? c & 0x1F : c;
  for (; more > 0; --more) {
    // The byte that breaks the sequence stays unread, so the next call starts at it.
    if (i >= s.size() || !IsContinuation(static_cast<unsigned char>(s[i]))) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}
}  // namespace

void InputField::SetText(std::string text) {
  if (text == text_) return;
  SetTextWithoutNotify(std::move(text));
  onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(std::string text) {
  text_ = std::move(text);
  Show();
}

bool InputField::isFocused() const {
  UIEventSystem* ui = UIEventSystem::Current();
  return ui && ui->focused() == this;
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  if (UIEventSystem* ui = UIEventSystem::Current()) ui->SetFocus(this);
}

void InputField::DeactivateInputField() {
  if (!isFocused()) return;
  UIEventSystem::Current()->SetFocus(nullptr);  // calls back EndEdit through the event system
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  if (isFocused()) UIEventSystem::Current()->DropFocus();
}

// `sofar` is the whole text before `c`, as typing only appends: after "12.5" another point is
// refused, and so is a minus.
bool InputField::Accepts(char32_t c, const std::string& sofar) const {
  if (c < 0x20 || c == 0x7F) return false;
  switch (contentType) {
    case ContentType::Standard:
      return true;
    case ContentType::IntegerNumber:
      return (c >= '0' && c <= '9') || (c == '-' && sofar.empty());
    case ContentType::DecimalNumber:
      return (c >= '0' && c <= '9') || (c == '-' && sofar.empty()) ||
             (c == '.' && sofar.find('.') == std::string::npos);
  }
  return false;
}

void InputField::Type(std::string_view utf8) {
  std::string next = text_;
  size_t count = CodePoints(next);
  for (size_t i = 0; i < utf8.size();) {
    const size_t start = i;
    const char32_t c = Next(utf8, i);
    // The limit stops further typing but does not cut text that is already longer.
    if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
    // Refused characters are skipped and the rest still goes in: "1a2" typed into an empty
    // IntegerNumber field gives "12".
    if (c == 0xFFFD || !Accepts(c, next)) continue;
    next.append(utf8.substr(start, i - start));
    ++count;
  }
  SetText(std::move(next));
}

void InputField::Backspace() {
  if (text_.empty()) return;
  // Continuation bytes go first, then their lead byte, so no half character is left.
  std::string next = text_;
  while (!next.empty() && IsContinuation(static_cast<unsigned char>(next.back()))) next.pop_back();
  if (!next.empty()) next.pop_back();
  SetText(std::move(next));
}

void InputField::Show() {
  if (Text* t = textComponent.get()) t->text = text_;
  if (GameObject* p = placeholder.get()) p->SetActive(text_.empty());
}

}  // namespace engine
