/*
 * Expands GF_COMPONENT_FIELDS for Image, whose Fields template visits the sprite.
 */
#include "engine/Image.h"

#include "engine/Fields.h"

namespace engine {
GF_COMPONENT_FIELDS(Image)
}
