// The Audio Unit's two exports: the Component Manager entry and the
// AudioComponent factory that the bundle's Info.plist names (the only one
// current macOS and arm64 Macs use). Both reach the same dispatcher.
#pragma once

#include "au/kit/AudioUnit/AudioComponent.h"
#include "au/kit/CoreServices/CoreServices.h"
#include "product/identity.h"

extern "C" OSStatus SorvelEntry(ComponentParameters* params, void* obj);
extern "C" AudioComponentPlugInInterface* SorvelFactory(const AudioComponentDescription* inDesc);

namespace sorvel::au {

// The registration hosts find the unit by: type, subtype and manufacturer.
inline ComponentDescription sorvelComponentDescription() {
    return {OSType(product::fourCharCode(product::kAuTypeCode)),
            OSType(product::fourCharCode(product::kAuSubtypeCode)),
            OSType(product::fourCharCode(product::kAuManufacturerCode)), 0, 0};
}

} // namespace sorvel::au
