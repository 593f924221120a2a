// Base of the typed attribution events: a record names its event and builds
// a text dictionary that goes straight to the attribution service.
#pragma once
#include <string>

#include "sdk/TextDictionary.h"

namespace Kestro {

class BaseKestroAnalyticLogAppflyer {
 public:
  virtual ~BaseKestroAnalyticLogAppflyer() = default;
  virtual sdk::TextDictionary GetParameters() = 0;
  virtual std::string EventName() const = 0;
  void Post();
};

}  // namespace Kestro
