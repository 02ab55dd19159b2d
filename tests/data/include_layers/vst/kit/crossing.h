// A fixture: a kit header that reaches into the engine.
#pragma once

#include "engine/noise.h"
