/*
 * Expands GF_COMPONENT_FIELDS for Text, whose Fields template visits the string.
 */
#include "engine/Text.h"

#include "engine/Fields.h"

namespace engine {
GF_COMPONENT_FIELDS(Text)
}
