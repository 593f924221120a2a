// Where one ad format of the second ad manager stands.
#pragma once

enum class AdsState { NotStart = 0, Requesting = 1, Failed = 2, Loaded = 3, Showing = 4, Closed = 5 };
