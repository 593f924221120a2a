// App-tracking consent: this platform asks for none.
#pragma once
#include "engine/core/SingletonMono.h"

class ATTService : public SingletonMono<ATTService> {
  GF_COMPONENT(ATTService)
 public:
  template <class V>
  void Fields(V&) {}
  void Init() {}
};
