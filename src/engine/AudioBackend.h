// Where sounds are played: the SDL2_mixer device, or a recording back end
// that tests read.
#pragma once

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
};

}  // namespace engine
