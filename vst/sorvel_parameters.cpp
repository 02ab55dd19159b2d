// Parameters and the program name, as hosts list, automate and show them.
#include "vst/sorvel.h"

#include "product/parameters.h"
#include "vst/kit/text.h"

namespace sorvel::vst {

namespace {

// Negative indexes wrap to large unsigned values and fail the same test.
bool isValidIndex(VstInt32 index) {
    return uint32_t(index) < uint32_t(sorvel::kNumParameters);
}

} // namespace

// Hosts that ignore the announced count are not allowed to write elsewhere.
// A NaN or an infinity is ignored: it would turn every following block into
// NaN. Finite values outside 0..1 are stored as given.
void Sorvel::setParameter(VstInt32 index, float value) {
    if (isValidIndex(index) && sorvel::isFiniteControl(value))
        controls[index].store(value, std::memory_order_relaxed);
}

float Sorvel::getParameter(VstInt32 index) {
    return isValidIndex(index) ? controls[index].load(std::memory_order_relaxed) : 0.0f;
}

void Sorvel::setProgramName(char* name) {
    vstkit::copyText(programName, name, kVstMaxProgNameLen);
}

void Sorvel::getProgramName(char* name) {
    vstkit::copyText(name, programName, kVstMaxProgNameLen);
}

void Sorvel::getParameterLabel(VstInt32 index, char* label) {
    if (isValidIndex(index))
        vstkit::copyText(label, sorvel::kParameterTable[index].unitLabel, kVstMaxParamStrLen);
}

void Sorvel::getParameterDisplay(VstInt32 index, char* text) {
    if (!isValidIndex(index))
        return;
    const float value = controls[index].load(std::memory_order_relaxed);
    switch (sorvel::kParameterTable[index].display) {
    case sorvel::ValueDisplay::kNormalisedValue:
        float2string(value, text, kVstMaxParamStrLen);
        break;
    }
}

void Sorvel::getParameterName(VstInt32 index, char* text) {
    if (isValidIndex(index))
        vstkit::copyText(text, sorvel::kParameterTable[index].name, kVstMaxParamStrLen);
}

} // namespace sorvel::vst
