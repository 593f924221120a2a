// Every sound of the game, synthesised by our own code. Scenes name them as
// audio clips: button_click, teris (a block snapping in), lose, win, hit, bee
// (a seamless buzz loop), boom, and music (the background loop).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct SoundClip {
  std::string name;
  std::vector<int16_t> pcm;  // interleaved 16-bit stereo at Synth::kRate
};

std::vector<SoundClip> GameSounds();
// One clip by name (tools, tests); empty pcm when there is none.
SoundClip GameSound(const std::string& name);

}  // namespace engine
