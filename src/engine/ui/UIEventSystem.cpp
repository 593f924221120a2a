/*
 * Turns a frame's pointer state and queued keyboard input into presses, clicks and edits. Process
 * handles the press, then the release, then the typed batch, so text queued in the frame of a
 * click reaches the field that click focused. Hits come from walking the canvases front to back.
 * Press and focus state is updated before the widget callbacks run, so a handler may change the
 * focus or queue more text.
 */
#include "engine/ui/UIEventSystem.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/core/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UILayout.h"

namespace engine {
namespace {
UIEventSystem* current = nullptr;

}  // namespace

UIEventSystem::UIEventSystem() { current = this; }

UIEventSystem::~UIEventSystem() {
  // A newer system may have become the current one, and destroying this one must not clear it.
  if (current == this) current = nullptr;
}

UIEventSystem* UIEventSystem::Current() { return current; }

bool UIEventSystem::IsPointerOverUI() {
  UIEventSystem* ui = Current();
  if (!ui) return false;
  const Vector3 p = Input::mousePosition();
  return ui->Raycast({p.x, p.y}) != nullptr;
}

void UIEventSystem::AddCanvas(Canvas* canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void UIEventSystem::RemoveCanvas(Canvas* canvas) { std::erase(canvases_, canvas); }

void UIEventSystem::CanvasesInDrawOrder(std::vector<Canvas*>& out) const {
  out.clear();
  for (Canvas* c : canvases_)
    if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  // Insertion sort: few canvases, stable (equal orders keep registration order), no allocation.
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && out[j - 1]->sortingOrder > out[j]->sortingOrder; --j)
      std::swap(out[j - 1], out[j]);
}

UIEventSystem::Hit UIEventSystem::RaycastHit(Vector2 screen) {
  CanvasesInDrawOrder(order_);
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    Canvas* canvas = *it;
    const Vector2 p = canvas->ScreenToCanvas(screen);
    Hit top;  // the last hit in draw order is the one in front
    UILayout::Visit(*canvas, [&](const UINode& node) {
      if (node.catchesPointer && node.blocksRaycasts && node.Contains(p)) top = {node.object, node.handler};
    });
    // A hit ends the search even when it has no widget, so canvases behind are shielded.
    if (top.object) return top;
  }
  return {};
}

GameObject* UIEventSystem::Raycast(Vector2 screen) { return RaycastHit(screen).object; }

void UIEventSystem::SetFocus(InputField* field) {
  InputField* old = focused_.get();
  if (old == field) return;
  // The focus moves before onEndEdit runs, so its handlers already see the new holder.
  focused_.Reset(field);
  if (old) old->onEndEdit.Invoke(old->text());
}

void UIEventSystem::DropFocus() { focused_.Reset(); }

// The key is only a filler here, as it is not read when isKey is false.
void UIEventSystem::QueueText(std::string utf8) { typed_.push_back({false, UIKey::Return, std::move(utf8)}); }

void UIEventSystem::QueueKey(UIKey key) { typed_.push_back({true, key, {}}); }

void UIEventSystem::Process(const Input& input) {
  // Cleared one frame late, so pointerDownOnUI() still holds in the release frame.
  if (clearDownNext_) {
    downOnUI_ = clearDownNext_ = false;
  }
  const Vector2 at = input.position();
  if (input.pressedThisFrame()) {
    const Hit hit = RaycastHit(at);
    downOnUI_ = hit.object != nullptr;
    Selectable* target = hit.handler && hit.handler->IsInteractable() ? hit.handler : nullptr;
    pressed_.Reset(target);
    if (target) target->pressed_ = true;
    // A press anywhere but on the focused field ends its edit.
    if (focused_ && static_cast<Selectable*>(focused_.get()) != target) SetFocus(nullptr);
  } else if (input.held()) {
    // Sliding off the widget shows it unpressed and sliding back presses it again; other widgets
    // crossed on the way are not pressed.
    if (Selectable* s = pressed_.get()) s->pressed_ = RaycastHit(at).handler == s;
  }
  if (input.releasedThisFrame()) {
    clearDownNext_ = true;
    Selectable* s = pressed_.get();
    pressed_.Reset();
    if (s) {
      s->pressed_ = false;
      // Hit again at the release point, because the pointer or the layout may have moved since the
      // press.
      if (RaycastHit(at).handler == s && s->IsInteractable()) s->OnPointerClick();
    }
  }
  if (!typed_.empty()) {
    // Edits may queue more (a handler typing): take this frame's batch first.
    std::vector<TypedEvent> batch;
    batch.swap(typed_);
    for (TypedEvent& e : batch) {
      // Read anew for each event, since Return or a handler can move the focus. Once no field has
      // it, the rest of the batch is dropped.
      InputField* field = focused_.get();
      if (!field) break;
      if (!e.isKey)
        field->Type(e.text);
      else if (e.key == UIKey::Backspace)
        field->Backspace();
      else
        field->Submit();
    }
    batch.clear();
    if (typed_.empty()) typed_.swap(batch);  // keep the storage
  }
}

}  // namespace engine
