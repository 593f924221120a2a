#include "support/AppFixture.h"

#include "app/PlayerDataService.h"
#include "sdk/Haptics.h"

namespace gapfill::test {

AppFixture::AppFixture() {
  Haptics::SetDeviceEnabled(false);
  Haptics::ClearRecord();
  OpenStore();
}

AppFixture::~AppFixture() {
  PlayerDataService::Forget();
  engine::KeyValueStore::SetCurrent(nullptr);
}

void AppFixture::OpenStore() {
  PlayerDataService::Forget();
  store_ = std::make_unique<engine::KeyValueStore>(engine::KeyValueStore::FileIn(dataDir()));
  engine::KeyValueStore::SetCurrent(store_.get());
}

void AppFixture::Restart() {
  engine::KeyValueStore::SetCurrent(nullptr);
  store_.reset();
  OpenStore();
}

}  // namespace gapfill::test
