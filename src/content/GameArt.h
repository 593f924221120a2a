// Every sprite of the game, painted by our own code. Scenes and level files
// name them:
//   block cells  red orange yellow green blue purple pink cyan
//   play pieces  hold bomb ground ground_left ground_right ground_mid
//                hand spark smoke confetti star
//   scenery      bg1 bg2 bg3 house_dog house_grandma house_mario
//                toilet_dog toilet_grandma toilet_mario (the goal buildings) bee_body bee_wing
//   characters   <theme>_head _body _arm _leg and the extras of each theme
//                (dog_ear dog_tail grandma_bun mario_cap)
//   interface    see UiArt.cpp (ui_*, icon_*)
#pragma once
#include <vector>

#include "engine/render/SpriteArt.h"

namespace content {

std::vector<engine::SpriteArt> GameArt();
// The pieces of it the loading screen (the first scene's first frame) shows:
// painted while the window opens when no cache holds the art.
std::vector<engine::SpriteArt> LoadingScreenArt();

void AddPlayArt(std::vector<engine::SpriteArt>& out);
void AddThemeArt(std::vector<engine::SpriteArt>& out);
void AddCharacterArt(std::vector<engine::SpriteArt>& out);
void AddUiArt(std::vector<engine::SpriteArt>& out);

}  // namespace content
