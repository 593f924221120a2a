// A list of callbacks, run in order by Invoke: first the calls the scene file
// wired (PersistentCalls), then the listeners code added. Used by the UI
// widgets (Button.onClick, Toggle.onValueChanged, InputField.onEndEdit) and
// free for any component's events. As a component field it reads and writes
// the scene's calls; copies keep those, not code listeners.
//   button->onClick.AddListener([this] { NextLevel_Click(); });
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/PersistentCalls.h"

namespace engine {

namespace detail {
// What an event passes on to the methods a scene wires to it.
template <class... Args>
struct EventArg {
  static constexpr MethodArgKind kind = MethodArgKind::None;
  static MethodArg Make(const Args&...) { return {}; }
};
template <class A>
struct EventArg<A> {
  using D = std::decay_t<A>;
  static constexpr MethodArgKind kind = std::is_same_v<D, bool>          ? MethodArgKind::Bool
                                        : std::is_same_v<D, int>         ? MethodArgKind::Int
                                        : std::is_same_v<D, float>       ? MethodArgKind::Float
                                        : std::is_same_v<D, std::string> ? MethodArgKind::Text
                                                                         : MethodArgKind::None;
  static MethodArg Make(const A& a) {
    if constexpr (kind == MethodArgKind::None)
      return {};
    else
      return MethodArg{D(a)};
  }
};
}  // namespace detail

template <class... Args>
class CallbackList : public PersistentCalls {
 public:
  using Callback = std::function<void(Args...)>;
  CallbackList() : PersistentCalls(detail::EventArg<Args...>::kind) {}

  // Returns a token for RemoveListener.
  int AddListener(Callback fn) {
    listeners_.push_back({next_, false, std::move(fn)});
    return next_++;
  }
  void RemoveListener(int token) {
    for (auto& l : listeners_)
      if (l.token == token) l.removed = true;
    Compact();
  }
  // Code listeners only; the scene's calls stay.
  void RemoveAllListeners() {
    for (auto& l : listeners_) l.removed = true;
    Compact();
  }
  size_t ListenerCount() const {
    size_t n = 0;
    for (auto& l : listeners_) n += l.removed ? 0 : 1;
    return n;
  }
  bool empty() const { return ListenerCount() == 0 && calls.empty(); }

  // Listeners added while it runs wait for the next Invoke; removed ones are skipped.
  void Invoke(Args... args) const {
    if (!calls.empty()) PersistentCalls::Invoke(detail::EventArg<Args...>::Make(args...));
    if (listeners_.empty()) return;
    ++invoking_;
    const size_t n = listeners_.size();
    for (size_t i = 0; i < n; ++i)
      if (!listeners_[i].removed && listeners_[i].fn) listeners_[i].fn(args...);
    --invoking_;
    Compact();
  }

 private:
  struct Listener {
    int token;
    bool removed;
    Callback fn;
  };
  // Removed listeners are dropped only when no Invoke runs (one may remove
  // itself while it runs); a deque keeps the running one in place while
  // listeners are added.
  void Compact() const {
    if (invoking_ == 0) std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
  }
  mutable std::deque<Listener> listeners_;
  mutable int invoking_ = 0;
  int next_ = 1;
};

}  // namespace engine
