// Registers the engine's own component types with the component registry.
#pragma once

namespace engine {
void RegisterEngineComponents();
}
