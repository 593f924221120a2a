/*
 * Passes the rectangle component to the engine's component field macro.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Fields.h"

namespace engine {

GF_COMPONENT_FIELDS(RectTransform)

}  // namespace engine
