// A sound the audio back ends play by name: 16-bit mono samples at
// Synth::kRate, sounded alike on both channels (the game's sounds are
// centred: kept as stereo they took twice the memory, about 2 MB more).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct SoundClip {
  std::string name;
  std::vector<int16_t> pcm;  // 16-bit mono at Synth::kRate
};

}  // namespace engine
