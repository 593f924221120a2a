// A list of handlers for one ad event. Handlers may be added twice (each is
// called), removed by the id Add returned, and run on whichever thread the
// network delivers on, so the list is copied under a lock before it is called.
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace sdk {

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  uint64_t Add(Handler h) {
    std::lock_guard lock(mutex_);
    handlers_.emplace_back(++nextId_, std::move(h));
    return nextId_;
  }
  AdEvent& operator+=(Handler h) {
    Add(std::move(h));
    return *this;
  }
  void Remove(uint64_t id) {
    std::lock_guard lock(mutex_);
    std::erase_if(handlers_, [id](auto& p) { return p.first == id; });
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    handlers_.clear();
  }
  bool Empty() const {
    std::lock_guard lock(mutex_);
    return handlers_.empty();
  }
  void Raise(Args... args) const {
    std::vector<std::pair<uint64_t, Handler>> copy;
    {
      std::lock_guard lock(mutex_);
      copy = handlers_;
    }
    for (auto& [id, h] : copy) h(args...);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<uint64_t, Handler>> handlers_;
  uint64_t nextId_ = 0;
};

}  // namespace sdk
