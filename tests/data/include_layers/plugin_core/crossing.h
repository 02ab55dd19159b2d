// A fixture: a plug-in core header that reaches into a front end's kit.
#pragma once

#include "vst/kit/aeffect.h"
