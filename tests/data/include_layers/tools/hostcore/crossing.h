// A fixture: a host core header that reaches into the engine.
#pragma once

#include "engine/noise.h"
