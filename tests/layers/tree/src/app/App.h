/*
 * Lets callers use AppAnswer without including anything from the core.
 */
#pragma once
int AppAnswer();
