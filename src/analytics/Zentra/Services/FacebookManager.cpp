/*
 * Registers FacebookManager's component fields; its methods are inline in the header.
 */
#include "analytics/Zentra/Services/FacebookManager.h"

#include "engine/core/Fields.h"

namespace Zentra::Services {

GF_COMPONENT_FIELDS(FacebookManager)

}  // namespace Zentra::Services
