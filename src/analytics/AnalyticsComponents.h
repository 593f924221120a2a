// Registers the scene component types of the analytics layer.
#pragma once

void RegisterAnalyticsComponents();
