// An analytics parameter: a name and one value that is a text, a 64-bit
// integer or a double, exactly as the event store records it.
#pragma once
#include "engine/storage/EventRecord.h"

namespace sdk {

using Parameter = engine::EventParam;

}  // namespace sdk
