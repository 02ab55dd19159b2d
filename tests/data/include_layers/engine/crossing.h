// A fixture: an engine header that reaches into a plug-in kit.
#pragma once

#include "vst/kit/aeffect.h"
