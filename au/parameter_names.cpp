#include "au/parameter_names.h"

using sorvel::kParameterTable;

// __CFStringMakeConstantString is what CFSTR expands to; called directly it
// accepts the table's names, which are not literals.
const CFStringRef kParameterAName = __CFStringMakeConstantString(kParameterTable[0].name);
const CFStringRef kParameterBName = __CFStringMakeConstantString(kParameterTable[1].name);
const CFStringRef kParameterCName = __CFStringMakeConstantString(kParameterTable[2].name);
const CFStringRef kParameterDName = __CFStringMakeConstantString(kParameterTable[3].name);
const CFStringRef kParameterEName = __CFStringMakeConstantString(kParameterTable[4].name);
const CFStringRef kParameterFName = __CFStringMakeConstantString(kParameterTable[5].name);
const CFStringRef kParameterGName = __CFStringMakeConstantString(kParameterTable[6].name);
const CFStringRef kParameterHName = __CFStringMakeConstantString(kParameterTable[7].name);

static_assert(sorvel::kNumParameters == 8, "one name constant per parameter");

CFStringRef ParameterName(sorvel::ParameterIndex id) {
    static const CFStringRef* const names[sorvel::kNumParameters] = {
        &kParameterAName, &kParameterBName, &kParameterCName, &kParameterDName,
        &kParameterEName, &kParameterFName, &kParameterGName, &kParameterHName,
    };
    return *names[id];
}
