// The result of a social log-in.
#pragma once
#include <cstdint>

namespace Zentra::Services {

struct CallbackFromFacebook {
  int32_t result_code = 0;
};

}  // namespace Zentra::Services
