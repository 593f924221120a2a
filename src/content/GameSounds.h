// Every sound of the game, synthesised by our own code. Scenes name them as
// audio clips: button_click, teris (a block snapping in), lose, win, hit, bee
// (a seamless buzz loop), boom, revert (a refused drop going back), and music
// (the background loop).
#pragma once
#include <string>
#include <vector>

#include "engine/audio/SoundClip.h"

namespace content {

using engine::SoundClip;

std::vector<SoundClip> GameSounds();
// One clip by name (tools, tests); empty pcm when there is none.
SoundClip GameSound(const std::string& name);

}  // namespace content
