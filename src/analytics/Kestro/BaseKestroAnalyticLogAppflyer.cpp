/*
 * Sends the event at once, with no readiness check and nothing added.
 */
#include "analytics/Kestro/BaseKestroAnalyticLogAppflyer.h"

#include "sdk/Attribution.h"

namespace Kestro {

void BaseKestroAnalyticLogAppflyer::Post() {
  sdk::Attribution::Current().SendEvent(EventName(), GetParameters());
}

}  // namespace Kestro
