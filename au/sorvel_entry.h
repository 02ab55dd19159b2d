// The Audio Unit's two exports: the Component Manager entry and the
// AudioComponent factory that the bundle's Info.plist names (the only one
// current macOS and arm64 Macs use). Both reach the same dispatcher.
#pragma once

#include "au/kit/AudioUnit/AudioComponent.h"
#include "au/kit/CoreServices/CoreServices.h"

extern "C" OSStatus SorvelEntry(ComponentParameters* params, void* obj);
extern "C" AudioComponentPlugInInterface* SorvelFactory(const AudioComponentDescription* inDesc);
