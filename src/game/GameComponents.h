// Registers the puzzle's component types with the component registry.
#pragma once

void RegisterGameComponents();
