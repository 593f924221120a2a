// Connects the layers below the app to what they need from above: the level's
// host, the ad manager's remote value and the second ad manager's revenue log.
// They are the current run's: a run (GameHost's, a test's) connects them as it
// begins, before any scene loads, and they end with it.
#pragma once

void ConnectLayers();
