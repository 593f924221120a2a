// Hands the primary pointer to the UI before game code sees the frame: the
// engine runs Process right after input. A press and a release over the same
// interactable Button click it (a Toggle flips, an InputField takes the
// focus); the topmost object that catches the pointer takes the press, so a
// popup's panel shields what lies under it. Objects that catch the pointer:
// images and texts with raycastTarget, and widgets; a fade group that does not
// block raycasts lets the pointer through everything under it, and one that is
// not interactable leaves its widgets catching but not acting. Game code asks
// IsPointerOverUI() before taking a press for itself (a press on a button must
// not also pick up a block). Typed text from the window back end goes to the
// focused input field. Frames without pointer changes or typing cost a test.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Canvas;
class GameObject;
class Input;
class InputField;
class Selectable;

enum class UIKey { Backspace, Return };

class UIEventSystem {
 public:
  UIEventSystem();
  ~UIEventSystem();
  UIEventSystem(const UIEventSystem&) = delete;
  UIEventSystem& operator=(const UIEventSystem&) = delete;
  static UIEventSystem* Current();

  // The pointer is over an object of a canvas that catches it, now.
  static bool IsPointerOverUI();
  // The pointer went down over the UI and has not been released (true in the
  // release frame too), so a drag that began on a button is not the game's.
  bool pointerDownOnUI() const { return downOnUI_; }

  // One frame of UI events; the engine calls it after input.
  void Process(const Input& input);

  // The topmost object catching the pointer at a screen point, or none.
  GameObject* Raycast(Vector2 screen);
  // The widget held down by the pointer.
  Selectable* pressed() const { return pressed_.get(); }
  InputField* focused() const { return focused_.get(); }
  // Gives the focus to a field (none: to nothing); the field that had it ends its edit.
  void SetFocus(InputField* field);
  // Forgets the focus without ending the edit (the field went away).
  void DropFocus();

  // Keyboard text (UTF-8) and edit keys, from the window back end, for the next Process.
  void QueueText(std::string utf8);
  void QueueKey(UIKey key);
  // A field has the focus: the back end should deliver text input.
  bool wantsTextInput() const { return focused_.get() != nullptr; }

  // Root canvases in draw order (lowest sortingOrder first), into `out`.
  void CanvasesInDrawOrder(std::vector<Canvas*>& out) const;
  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);

 private:
  struct Hit {
    GameObject* object = nullptr;
    Selectable* handler = nullptr;  // the widget at or above the object
  };
  struct TypedEvent {
    bool isKey;
    UIKey key;
    std::string text;
  };
  Hit RaycastHit(Vector2 screen);

  std::vector<Canvas*> canvases_;       // registration order
  mutable std::vector<Canvas*> order_;  // scratch for draw order
  Ref<Selectable> pressed_;
  Ref<InputField> focused_;
  bool downOnUI_ = false;
  bool clearDownNext_ = false;
  std::vector<TypedEvent> typed_;
};

}  // namespace engine
