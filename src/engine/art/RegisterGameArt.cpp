/*
 * Fills the sprite and skeleton libraries from the game's art. Sprites get only their size and
 * scale here; nothing is painted. Skeletons are moved into their library.
 */
#include "engine/art/RegisterGameArt.h"

#include "engine/SkeletonLibrary.h"
#include "engine/SpriteLibrary.h"
#include "engine/art/GameArt.h"
#include "engine/art/GameSkeletons.h"

namespace engine {

void RegisterGameArt() {
  SpriteLibrary& sprites = SpriteLibrary::Get();
  for (const SpriteArt& art : GameArt()) {
    SpriteInfo info;
    info.pixelSize = {art.width, art.height};
    info.pixelsPerUnit = kPixelsPerUnit;
    sprites.Register(art.name, info);
  }
  for (SkeletonData& s : GameSkeletons()) SkeletonLibrary::Get().Register(std::move(s));
}

}  // namespace engine
