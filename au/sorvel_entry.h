// The Component Manager entry of the Sorvel Audio Unit, for hosts that link
// the unit directly (the command-line tool and the tests).
#pragma once

#include "au/kit/CoreServices/CoreServices.h"

extern "C" OSStatus SorvelEntry(ComponentParameters* params, void* obj);
