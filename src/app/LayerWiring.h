// Connects the layers below the app to what they need from above: the level's
// host, the ad manager's remote value and the second ad manager's revenue log.
// Runs once at start-up, before any scene loads; running it again is harmless.
#pragma once

void ConnectLayers();
