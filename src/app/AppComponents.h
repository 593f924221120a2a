// Registers the app shell's component types for scene files and copies.
#pragma once

void RegisterAppComponents();
