// The singleton bases live in the engine core; the app shell names them here.
#pragma once
#include "engine/core/SingletonMonoDontDestroy.h"
