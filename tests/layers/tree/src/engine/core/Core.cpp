/*
 * Supplies the fixed number 42 that the code above builds on.
 */
#include "engine/core/Core.h"
int CoreAnswer() { return 42; }
