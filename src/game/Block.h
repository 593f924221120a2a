// A loose piece the player drags onto the hold grid. Its cells are its direct
// children; each carries a sprite, a trigger box collider and the tag "Block".
#pragma once
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {
class SpriteRenderer;
}

class Block : public engine::Component {
  GF_COMPONENT(Block)
 public:
  std::string pattern;
  std::vector<engine::Sprite> view;
  engine::Vector2 margin{1, 1};
  engine::Ref<engine::SpriteRenderer> cellTemplate;
  engine::Ref<engine::Transform> selectingChild;
  engine::Vector2 offset;
  engine::Vector3 startPos;
  bool Mapped = false;
  engine::Vector3 startScale{0.8f, 0.8f, 1};

  template <class V>
  void Fields(V& v) {
    v("pattern", pattern);
    v("view", view);
    v("margin", margin);
    v("cellTemplate", cellTemplate);
    v("selectingChild", selectingChild);
    v("offset", offset);
    v("startPos", startPos);
    v("Mapped", Mapped);
    v("startScale", startScale);
  }

  // The sprite a cell text names (trimmed, case ignored), or none.
  const engine::Sprite* getView(const std::string& c) const;
  // Authoring: rebuilds the cells from `pattern`.
  void Generate();

  engine::Vector3 position() const;
  void SetPosition(engine::Vector3 world);
  engine::Vector3 normalScale() const { return startScale; }

  void OnSelect();
  void OnRevert();
  // Lifted while dragged: each cell casts a soft shadow on the scene, offset
  // down, drawn just beneath the block. Only a picture: it has no collider, so
  // the drop test, the preview and the solver never meet it.
  void ShowShadow(bool shown);
  static constexpr const char* kShadowName = "Shadow";
  static constexpr const char* kShadowSprite = "block_shadow";
  // Down and a little aside in the cell's own units; farther along z, so it
  // draws before the cell it belongs to in the same sorting order.
  static constexpr engine::Vector3 kShadowOffset{0.06f, -0.18f, 0.5f};
  // Scales the block in from nothing to its resting size (the level start).
  void ScaleIn(float duration);
  // Ends a grow or shrink under way at its end size, so a drop is judged and
  // snapped with the cells where they come to rest (a flick lets go mid-grow).
  void FinishScale();
  // The block stays where it is for the game; its picture eases there from
  // `from` over `seconds` (a refused drop on its way back).
  void TravelFrom(engine::Vector3 from, float seconds);
  // Stops such a travel where it stands; true when one was under way.
  bool StopTravel();
  void SetEnableCollider(bool enable);
  void setOrder(int order);
  // Breaks the block into loose cells that tumble under gravity.
  void FallAnim();

  // Levels hold patterns; a block whose cells are not in the file builds them here.
  void Awake() override;
  void Start() override;

 private:
  // One scale tween at a time: a new one replaces the one under way, so an
  // older tween cannot resize the block after it has been snapped.
  void ScaleTo(engine::Vector3 to, float duration);
  engine::Tween scaleTween_;
  engine::Tween travel_;
};
