/*
 * Expands GF_COMPONENT_FIELDS for BoxCollider2D here, where Fields.h is included.
 */
#include "engine/BoxCollider2D.h"

#include "engine/Fields.h"

namespace engine {

GF_COMPONENT_FIELDS(BoxCollider2D)

}  // namespace engine
