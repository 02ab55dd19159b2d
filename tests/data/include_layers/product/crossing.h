// A fixture: the product description reaching past the engine's control
// indexes.
#pragma once

#include "engine/stereo_engine.h"
