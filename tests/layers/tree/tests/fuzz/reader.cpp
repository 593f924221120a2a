/*
 * Exits with 0 when CoreAnswer gives 42, otherwise with 1.
 */
#include "engine/core/Core.h"
int main() { return CoreAnswer() == 42 ? 0 : 1; }
