/*
 * Adds the app's share to the services fixture: haptics off and a recording audio back end before
 * the test body runs.
 */
#include "support/AppFixture.h"

#include "app/PlayerDataService.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "sdk/AdNetworkSettings.h"
#include "sdk/Haptics.h"

namespace gapfill::test {

AppFixture::AppFixture() {
  Haptics::SetDeviceEnabled(false);
  auto backend = std::make_unique<engine::RecordingAudioBackend>();
  // Taken before the move empties `backend`; the engine then owns the object and audio() only
  // borrows it.
  audio_ = backend.get();
  engine().SetAudioBackend(std::move(backend));
}

AppFixture::~AppFixture() = default;

void AppFixture::Restart() {
  ServicesFixture::Restart();
  PlayerDataService::Forget();
}

void AppFixture::UseAdSettings(const std::string& json) {
  sdk::AdNetworkSettings::SetCurrent(sdk::AdNetworkSettings::Parse(json, "test settings"));
}

}  // namespace gapfill::test
