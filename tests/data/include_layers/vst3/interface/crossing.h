// A fixture: a VST3 interface header that reaches into the engine.
#pragma once

#include "engine/noise.h"
