// One cell of the hold grid: free until a block cell fills it; it may carry a
// bomb that destroys the first block cell placed on it (undo brings both back).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class HoldTile : public engine::Component {
  GF_COMPONENT(HoldTile)
 public:
  engine::Ref<engine::GameObject> ConntectedBlock;
  bool haveBoom = false;
  engine::Ref<engine::GameObject> boom;
  engine::Ref<engine::GameObject> tempDestroyObj;
  bool _haveBoom = false;

  template <class V>
  void Fields(V& v) {
    v("ConntectedBlock", ConntectedBlock);
    v("haveBoom", haveBoom);
    v("boom", boom);
    v("tempDestroyObj", tempDestroyObj);
    v("_haveBoom", _haveBoom);
  }

  void DestroyBoom(engine::GameObject* destroyObj);
  void Revert();
};
