/*
 * Adds one to the core layer's answer, so AppAnswer returns 43.
 */
#include "app/App.h"
#include "engine/core/Core.h"
int AppAnswer() { return CoreAnswer() + 1; }
