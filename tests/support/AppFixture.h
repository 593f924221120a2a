// Headless fixture for the app shell: the store, event record and outside
// services of a run in the test's data folder, a fresh player record, a
// recording audio back end, a fresh ad network, and a way to start the app
// again over the same data folder, as a new run would.
#pragma once
#include <string>

#include "support/ServicesFixture.h"

namespace engine {
class RecordingAudioBackend;
}

namespace gapfill::test {

class AppFixture : public ServicesFixture {
 protected:
  AppFixture();
  ~AppFixture() override;

  // Closes the data folder and forgets the record; the next access loads what was saved.
  void Restart();
  // Ad network behaviour from a JSON text; unset keys keep the defaults.
  static void UseAdSettings(const std::string& json);

  engine::RecordingAudioBackend& audio() { return *audio_; }

 private:
  engine::RecordingAudioBackend* audio_ = nullptr;
};

}  // namespace gapfill::test
