// A marker component some scenes carry; it does nothing.
#pragma once
#include "engine/core/Component.h"

class TestLog : public engine::Component {
  GF_COMPONENT(TestLog)
 public:
  template <class V>
  void Fields(V&) {}
};
