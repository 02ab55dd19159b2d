// The parameter names as CFString constants, built from the engine's
// parameter table. They live for the whole process and are never released.
#pragma once

#include "au/kit/CoreFoundation/CoreFoundation.h"

#include "engine/controls.h"

extern const CFStringRef kParameterAName;
extern const CFStringRef kParameterBName;
extern const CFStringRef kParameterCName;
extern const CFStringRef kParameterDName;
extern const CFStringRef kParameterEName;
extern const CFStringRef kParameterFName;
extern const CFStringRef kParameterGName;
extern const CFStringRef kParameterHName;

// The name of parameter `id` (0..7).
CFStringRef ParameterName(sorvel::ParameterIndex id);
