// Field entry points of the component types that have no behaviour of their own.
#include "analytics/ATTService.h"
#include "analytics/TestLog.h"
#include "engine/core/Fields.h"

GF_COMPONENT_FIELDS(ATTService)
GF_COMPONENT_FIELDS(TestLog)
