/*
 * Gathers the sprites of four painters into one list and picks the loading screen's few from it by
 * name.
 */
#include "content/GameArt.h"

#include <algorithm>
#include <iterator>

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

std::vector<SpriteArt> LoadingScreenArt() {
  static const char* const kNames[] = {"bg_loading", "ui_bar_bg", "ui_bar_fill"};
  std::vector<SpriteArt> out;
  // GameArt() returns a fresh list, so its entries can be moved out.
  for (SpriteArt& art : GameArt())
    if (std::find(std::begin(kNames), std::end(kNames), art.name) != std::end(kNames)) out.push_back(std::move(art));
  return out;
}

}  // namespace content
