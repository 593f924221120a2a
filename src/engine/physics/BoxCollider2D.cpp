/*
 * Applies the component field macro to BoxCollider2D outside its header.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/core/Fields.h"

namespace engine {

GF_COMPONENT_FIELDS(BoxCollider2D)

}  // namespace engine
