// Stand-in for the phone's haptics library: every pulse is recorded (in memory
// for tests, and as a "haptics" event that `gapfill events` lists) and played
// on a rumble-capable game controller when one is connected.
#pragma once
#include <vector>

#include "engine/core/EnumNames.h"

enum class HapticStyle { LightImpact, MediumImpact, HeavyImpact, Selection };
GF_ENUM_NAMES(HapticStyle, "light", "medium", "heavy", "selection")

const char* HapticStyleName(HapticStyle style);

class Haptics {
 public:
  static constexpr const char* kService = "haptics";
  // The phone library's fallback to a plain vibration is never asked for.
  static void Play(HapticStyle style);

  static const std::vector<HapticStyle>& Played();
  static void ClearRecord();
  // Off by default in tests and headless runs that must not touch devices.
  static void SetDeviceEnabled(bool on);
};
