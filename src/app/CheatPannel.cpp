#include "app/CheatPannel.h"

#include "app/PlayerDataService.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/ui/Toggle.h"
#include "sdk/AdNetwork.h"

GF_COMPONENT_FIELDS(CheatPannel)

namespace {

// Shows the switch's current value, then writes every change back, saved.
// The value is set before the listener exists, so setting it writes nothing.
void Bind(engine::Toggle* toggle, bool PlayerDataService::*field) {
  if (!toggle) return;
  PlayerDataService* player = PlayerDataService::Instance();
  toggle->SetIsOnWithoutNotify(player->*field);
  toggle->onValueChanged.AddListener([field](bool on) {
    PlayerDataService* p = PlayerDataService::Instance();
    p->*field = on;
    p->Save();
  });
}

}  // namespace

void CheatPannel::Start() {
  Bind(enableInterAds.get(), &PlayerDataService::enableInterAds);
  Bind(enableRewardAds.get(), &PlayerDataService::enableRewardAds);
  Bind(enableHandReview.get(), &PlayerDataService::enableHandReview);
}

void CheatPannel::AdInspector() {
  sdk::AdNetwork::OpenAdInspector([](const std::optional<sdk::AdError>& error) {
    if (error) engine::Log::Warning("OpenAdInspector:: " + error->message);
  });
}
