/*
 * Expands GF_COMPONENT_FIELDS for RectTransform here, where Fields.h is included.
 */
#include "engine/RectTransform.h"

#include "engine/Fields.h"

namespace engine {

GF_COMPONENT_FIELDS(RectTransform)

}  // namespace engine
