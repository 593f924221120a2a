/*
 * Collects in one pass over an object's components what layout, drawing and hit testing need. The
 * node arrives with its parent's values and is changed in place, so a fade group also reaches the
 * children visited afterwards. The rectangle is returned for the caller to place the node.
 */
#include "engine/ui/UILayout.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

const RectTransform* UILayout::Gather(GameObject* go, UINode& node) {
  const RectTransform* rect = nullptr;
  Selectable* own = nullptr;
  for (auto& owned : go->components()) {
    Component* c = owned.get();
    const std::string_view type = c->TypeName();
    const RectTransform* r = nullptr;
    const FadeGroup* group = nullptr;
    const Image* image = nullptr;
    const Text* text = nullptr;
    Selectable* selectable = nullptr;
    if (type == RectTransform::kTypeName) {
      r = static_cast<const RectTransform*>(c);
    } else if (type == Image::kTypeName) {
      image = static_cast<const Image*>(c);
    } else if (type == Text::kTypeName) {
      text = static_cast<const Text*>(c);
    } else if (type == FadeGroup::kTypeName) {
      group = static_cast<const FadeGroup*>(c);
    } else if (type == Button::kTypeName) {
      selectable = static_cast<Button*>(c);
    } else if (type == Toggle::kTypeName) {
      selectable = static_cast<Toggle*>(c);
    } else if (type == InputField::kTypeName) {
      selectable = static_cast<InputField*>(c);
    } else if (type != Canvas::kTypeName) {
      // A type of the game's, perhaps derived from one of ours (the drawables
      // and widgets carry their kind through derivation).
      r = dynamic_cast<const RectTransform*>(c);
      group = dynamic_cast<const FadeGroup*>(c);
      // These static casts rely on a draw kind being passed on only by its own class and those
      // derived from it.
      if (c->drawKind() == DrawKind::Image) image = static_cast<const Image*>(c);
      if (c->drawKind() == DrawKind::Text) text = static_cast<const Text*>(c);
      if (c->drawKind() == DrawKind::Widget) selectable = static_cast<Selectable*>(c);
    }
    // Taken before the enabled test, so a disabled rectangle still lays out its object.
    if (r && !rect) rect = r;
    if (!c->enabled()) continue;
    if (group) {
      if (group->ignoreParentGroups) {
        // Discards what was inherited: under a parent at 0.5, a group alpha of 0.8 gives 0.8 here
        // and not 0.4.
        node.alpha = 1;
        node.interactable = node.blocksRaycasts = true;
      }
      node.alpha *= Mathf::Clamp01(group->alpha);
      node.interactable = node.interactable && group->interactable;
      node.blocksRaycasts = node.blocksRaycasts && group->blocksRaycasts;
    }
    if ((image && image->raycastTarget) || (text && text->raycastTarget) || selectable)
      node.catchesPointer = true;
    if (selectable && !own) own = selectable;
  }
  // Without a widget of its own the object keeps the inherited handler, so a press on a button's
  // label acts on the button.
  if (own) node.handler = own;
  return rect;
}

}  // namespace engine
