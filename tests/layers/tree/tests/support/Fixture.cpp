/*
 * Passes the core's answer through unchanged, so FixtureAnswer returns 42.
 */
#include "engine/core/Core.h"
int FixtureAnswer() { return CoreAnswer(); }
