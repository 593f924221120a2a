/*
 * Sets off a cell's bomb and puts it back: DestroyBoom hides it and marks _haveBoom, without which
 * Revert changes nothing.
 */
#include "game/HoldTile.h"

#include "engine/core/Fields.h"
#include "game/BoomEffect.h"

GF_COMPONENT_FIELDS(HoldTile)

void HoldTile::DestroyBoom(engine::GameObject* destroyObj) {
  if (BoomEffect* effect = BoomEffect::Instance->get()) effect->Boom(transform()->position());
  tempDestroyObj.Reset(destroyObj);
  _haveBoom = true;
  haveBoom = false;
  if (boom) boom->SetActive(false);
}

void HoldTile::Revert() {
  if (!_haveBoom) return;
  tempDestroyObj.Reset();
  haveBoom = true;
  if (boom) boom->SetActive(true);
}
