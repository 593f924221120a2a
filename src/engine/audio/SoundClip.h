// A sound the audio back ends play by name: 16-bit stereo samples at
// Synth::kRate.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct SoundClip {
  std::string name;
  std::vector<int16_t> pcm;  // interleaved 16-bit stereo at Synth::kRate
};

}  // namespace engine
