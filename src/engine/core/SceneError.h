// The one error a scene file that does not load raises: its message names the
// file, the object and the field.
#pragma once
#include <stdexcept>
#include <string>

namespace engine {

class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
