/*
 * Collects the sprites of four painters in one list, in fixed order.
 */
#include "content/GameArt.h"

namespace content {
using namespace engine;

std::vector<SpriteArt> GameArt() {
  std::vector<SpriteArt> out;
  AddPlayArt(out);
  AddThemeArt(out);
  AddCharacterArt(out);
  AddUiArt(out);
  return out;
}

}  // namespace content
