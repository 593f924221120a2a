/*
 * Passes the painted sprites' sizes and then the skeletons to their libraries, without calling a
 * painter.
 */
#include "content/RegisterGameArt.h"

#include "engine/render/SkeletonLibrary.h"
#include "engine/render/SpriteLibrary.h"
#include "content/GameArt.h"
#include "content/GameSkeletons.h"

namespace content {
using namespace engine;

void RegisterGameArt() {
  SpriteLibrary& sprites = SpriteLibrary::Get();
  for (const SpriteArt& art : GameArt()) {
    SpriteInfo info;
    info.pixelSize = {art.width, art.height};
    info.pixelsPerUnit = kPixelsPerUnit;
    sprites.Register(art.name, info);
  }
  // The loop keeps the returned vector alive, so its elements can be moved from.
  for (SkeletonData& s : GameSkeletons()) SkeletonLibrary::Get().Register(std::move(s));
}

}  // namespace content
