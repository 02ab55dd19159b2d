// Parameters and the program name, as hosts list, automate and show them.
#include "vst/sorvel.h"

#include "plugin_core/display_text.h"
#include "plugin_core/host_text.h"
#include "product/parameters.h"

namespace sorvel::vst {

namespace {

// Negative indexes wrap to large unsigned values and fail the same test.
bool isValidIndex(VstInt32 index) {
    return uint32_t(index) < uint32_t(sorvel::kNumParameters);
}

} // namespace

// Hosts that ignore the announced count are not allowed to write elsewhere;
// the core refuses a NaN or an infinity.
void Sorvel::setParameter(VstInt32 index, float value) {
    core.controls().set(uint32_t(index), value);
}

float Sorvel::getParameter(VstInt32 index) {
    return core.controls().get(uint32_t(index));
}

void Sorvel::setProgramName(char* name) {
    plugin_core::copyText(programName, name);
}

void Sorvel::getProgramName(char* name) {
    plugin_core::copyText(name, programName, kVstMaxProgNameLen);
}

void Sorvel::getParameterLabel(VstInt32 index, char* label) {
    if (isValidIndex(index))
        plugin_core::copyText(label, sorvel::kParameterTable[index].unitLabel, kVstMaxParamStrLen);
}

void Sorvel::getParameterDisplay(VstInt32 index, char* text) {
    if (!isValidIndex(index))
        return;
    char display[plugin_core::kDisplayTextCapacity] = {};
    switch (sorvel::kParameterTable[index].display) {
    case sorvel::ValueDisplay::kNormalisedValue:
        plugin_core::displayText(core.controls().get(uint32_t(index)), display);
        break;
    }
    plugin_core::copyText(text, display, kVstMaxParamStrLen);
}

void Sorvel::getParameterName(VstInt32 index, char* text) {
    if (isValidIndex(index))
        plugin_core::copyText(text, sorvel::kParameterTable[index].name, kVstMaxParamStrLen);
}

} // namespace sorvel::vst
