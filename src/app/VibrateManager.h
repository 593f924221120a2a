// Short haptic pulses, silent while the player has haptics switched off.
#pragma once

class VibrateManager {
 public:
  static void Light();
  static void Medium();
  static void HeavyImpact();
  static void Selection();
};
