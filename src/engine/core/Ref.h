// A weak reference to a scene object or component. It reads as none once the
// target is destroyed (at the end of the frame that asked for it), which is the
// engine's destroyed-object test.
#pragma once
#include <memory>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) { Reset(other.get()); }

  void Reset(T* target = nullptr) {
    ptr_ = target;
    life_ = target ? std::weak_ptr<char>(static_cast<const Object*>(target)->LifeToken())
                   : std::weak_ptr<char>();
  }

  T* get() const {
    if (!ptr_ || life_.expired()) return nullptr;
    return ptr_;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  // The pointer as it was set, alive or not (for remapping during copies).
  T* raw() const { return ptr_; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> life_;
};

}  // namespace engine
