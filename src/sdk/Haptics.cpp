#include "sdk/Haptics.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/storage/EventStore.h"

namespace {

// The run's pulses, and whether they reach a device.
const engine::RunValue<std::vector<HapticStyle>> played;
const engine::RunValue<bool> deviceEnabled{true};

std::vector<HapticStyle>& Record() { return played; }

struct Rumble {
  Uint16 low, high;
  Uint32 ms;
};

// Strength and length of each style on a controller's two motors.
Rumble RumbleOf(HapticStyle style) {
  // A value outside the four styles falls through to zeros, which is no rumble. Selection leaves
  // the low motor still: 0 there, 0x3000 on the high one for 20 ms.
  switch (style) {
    case HapticStyle::LightImpact:
      return {0x2000, 0x4000, 40};
    case HapticStyle::MediumImpact:
      return {0x5000, 0x8000, 60};
    case HapticStyle::HeavyImpact:
      return {0xC000, 0xFFFF, 90};
    case HapticStyle::Selection:
      return {0, 0x3000, 20};
  }
  return {0, 0, 0};
}

#ifndef __EMSCRIPTEN__
// The first connected controller that can rumble, opened once.
SDL_GameController* Controller() {
  static bool tried = false;
  static SDL_GameController* controller = nullptr;
  if (tried) return controller;
  // Set before the attempt, so a failed search is remembered as well and later pulses return null
  // without scanning again.
  tried = true;
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    return nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* c = SDL_GameControllerOpen(i);
    if (c && SDL_GameControllerHasRumble(c)) {
      controller = c;
      engine::Log::Info(std::string("Haptics: rumble on ") + SDL_GameControllerName(c));
      break;
    }
    if (c) SDL_GameControllerClose(c);
  }
  return controller;
}
#endif

}  // namespace

const char* HapticStyleName(HapticStyle style) { return engine::EnumName(style, "?").data(); }

void Haptics::Play(HapticStyle style) {
  // Recording comes before the device check, so a pulse is listed even with devices off.
  Record().push_back(style);
  engine::EventStore::Current().Record(kService, "event", HapticStyleName(style));
  if (!deviceEnabled) return;
#ifdef __EMSCRIPTEN__
  // A phone's browser vibrates where it has the vibration API, as long as the style's rumble.
  MAIN_THREAD_ASYNC_EM_ASM({ if (navigator.vibrate) navigator.vibrate($0); }, static_cast<int>(RumbleOf(style).ms));
#else
  if (SDL_GameController* c = Controller()) {
    const Rumble r = RumbleOf(style);
    SDL_GameControllerRumble(c, r.low, r.high, r.ms);
  }
#endif
}

const std::vector<HapticStyle>& Haptics::Played() { return Record(); }
void Haptics::ClearRecord() { Record().clear(); }
void Haptics::SetDeviceEnabled(bool on) { deviceEnabled = on; }
