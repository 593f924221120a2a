// Base for plain (non-component) services: one T, made on first use and kept
// for the whole run.
#pragma once
#include <memory>

#include "engine/core/RunState.h"

template <class T>
class Singleton {
 public:
  static T* Instance() {
    std::shared_ptr<T>& slot = singleton;
    if (!slot) slot.reset(new T());  // the constructor may be T's own, reached as its base
    return slot.get();
  }
  static T* instance() { return Instance(); }

 protected:
  Singleton() = default;

 private:
  static inline const engine::RunValue<std::shared_ptr<T>> singleton;
};
