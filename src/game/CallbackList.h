// A list of handlers raised together, for the controller's block events and
// the character sensor. Handlers are added by the components that listen.
#pragma once
#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class CallbackList {
 public:
  using Handler = std::function<void(Args...)>;
  CallbackList& operator+=(Handler h) {
    handlers_.push_back(std::move(h));
    return *this;
  }
  bool empty() const { return handlers_.empty(); }
  void Clear() { handlers_.clear(); }
  void Invoke(Args... args) const {
    // A handler may add another one; raise the ones present now.
    auto current = handlers_;
    for (auto& h : current) h(args...);
  }

 private:
  std::vector<Handler> handlers_;
};
