// The Component Manager entry of the Sorvel Audio Unit, for hosts that link
// the unit directly (the command-line tool and the tests).
#pragma once

#include "au/kit/CoreServices/CoreServices.h"
#include "product/identity.h"

extern "C" OSStatus SorvelEntry(ComponentParameters* params, void* obj);

namespace sorvel::au {

// The registration hosts find the unit by: type, subtype and manufacturer.
inline ComponentDescription sorvelComponentDescription() {
    return {OSType(product::fourCharCode(product::kAuTypeCode)),
            OSType(product::fourCharCode(product::kAuSubtypeCode)),
            OSType(product::fourCharCode(product::kAuManufacturerCode)), 0, 0};
}

} // namespace sorvel::au
