// An error raised by an outside service call; callers catch and log it.
#pragma once
#include <stdexcept>
#include <string>

namespace sdk {

class ServiceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace sdk
