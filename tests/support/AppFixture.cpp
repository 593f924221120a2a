/*
 * Extends the analytics fixture: the ad network and the app shell's static values are reset both
 * before and after a test, and a recording audio back end replaces the one the engine had. Restart
 * drops the cached player record after the base class has restarted the services.
 */
#include "support/AppFixture.h"

#include "ads/AdsMAXHelper.h"
#include "app/GameServices.h"
#include "app/PlayerDataService.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "game/GameManager.h"
#include "sdk/AdNetwork.h"
#include "sdk/AdNetworkSettings.h"
#include "sdk/Haptics.h"

namespace gapfill::test {

namespace {
// Process-wide values a new run starts from.
void ResetRunValues() {
  PlayerDataService::Forget();
  GameServices::Ready = false;
  GameManager::isReplay = false;
  GameManager::testLevel = -1;
  AdsMAXHelper::lastTimeshowInter = -100.0f;
  AdsMAXHelper::lastTimeshowReward = -100.0f;
  Haptics::ClearRecord();
}
}  // namespace

AppFixture::AppFixture() {
  Haptics::SetDeviceEnabled(false);
  sdk::AdNetwork::Reset();
  ResetRunValues();
  auto backend = std::make_unique<engine::RecordingAudioBackend>();
  // The raw pointer has to be taken before the move, which leaves backend empty.
  audio_ = backend.get();
  engine().SetAudioBackend(std::move(backend));
}

AppFixture::~AppFixture() {
  sdk::AdNetwork::Reset();
  ResetRunValues();
}

void AppFixture::Restart() {
  ServicesFixture::Restart();
  PlayerDataService::Forget();
}

void AppFixture::UseAdSettings(const std::string& json) {
  sdk::AdNetworkSettings::SetCurrent(sdk::AdNetworkSettings::Parse(json, "test settings"));
}

}  // namespace gapfill::test
