// The start-up sequencer, as far as the ad manager reaches it: the remote
// configuration record once it has been parsed. The app shell's issue
// completes this class (the start-up sequence and its waits).
#pragma once
#include "analytics/FirebaseConfig.h"

class GameServices {
 public:
  // The live sequencer, or none before the start-up scene runs one.
  static GameServices* Instance() { return nullptr; }
  // The parsed record, or none before the configuration was read.
  const FirebaseConfig* FirebaseRemoteConfig() const { return nullptr; }
};
