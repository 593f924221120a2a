// Base of everything that lives in a scene (objects and components). Carries
// the life token that weak references watch, so a destroyed target reads as none.
#pragma once
#include <memory>
#include <string>

namespace engine {

class Object {
 public:
  Object() : life_(std::make_shared<char>(0)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  // True once Destroy has been asked for; the object goes at the end of the frame.
  bool IsDestroying() const { return destroying_; }
  const std::shared_ptr<char>& LifeToken() const { return life_; }

 protected:
  friend class Engine;
  friend class GameObject;
  bool destroying_ = false;

 private:
  std::shared_ptr<char> life_;
};

}  // namespace engine
