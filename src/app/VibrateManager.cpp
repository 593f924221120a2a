/*
 * Plays haptic pulses only while the player's setting allows them. The setting is read at each
 * pulse, so a change applies from the next one.
 */
#include "app/VibrateManager.h"

#include "app/PlayerDataService.h"
#include "sdk/Haptics.h"

namespace {
void PlayIfOn(HapticStyle style) {
  if (PlayerDataService::Instance()->enableVibrate) Haptics::Play(style);
}
}  // namespace

void VibrateManager::Light() { PlayIfOn(HapticStyle::LightImpact); }
void VibrateManager::Medium() { PlayIfOn(HapticStyle::MediumImpact); }
void VibrateManager::HeavyImpact() { PlayIfOn(HapticStyle::HeavyImpact); }
void VibrateManager::Selection() { PlayIfOn(HapticStyle::Selection); }
