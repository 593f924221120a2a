// Registers the advertising layer's component types with the component registry.
#pragma once

void RegisterAdsComponents();
