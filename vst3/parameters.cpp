// The controller's view of the eight controls: the product's names, no unit,
// default 0.5, and the VST 2.4 plug-in's display text. The normalized value
// is the control value itself, so plain and normalized values are the same.
#include "product/parameters.h"
#include "plugin_shared/decimal_text.h"
#include "plugin_shared/display_text.h"
#include "vst3/sorvel_vst3.h"
#include "vst3/text.h"

namespace sorvel::vst3 {

namespace {

bool isParameter(ParamID id) noexcept {
    return id < uint32(kNumParameters);
}

} // namespace

int32 SorvelVst3::getParameterCount() {
    return kNumParameters;
}

tresult SorvelVst3::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
    if (paramIndex < 0 || paramIndex >= kNumParameters)
        return kInvalidArgument;
    const ParameterDescription& description = kParameterTable[paramIndex];
    info.id = ParamID(paramIndex);
    copyText(info.title, description.name);
    copyText(info.shortTitle, description.name);
    copyText(info.units, description.unitLabel);
    info.stepCount = 0;
    info.defaultNormalizedValue = double(description.defaultValue);
    info.unitId = kRootUnitId;
    info.flags = ParameterInfo::kCanAutomate;
    return kResultOk;
}

// The value as the plug-in would store it, 32 bits.
tresult SorvelVst3::getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                          String128 string) {
    if (!isParameter(id) || string == nullptr)
        return kInvalidArgument;
    char text[plugin_shared::kDisplayTextCapacity];
    plugin_shared::displayText(float(valueNormalized), text);
    copyText(*reinterpret_cast<String128*>(string), text);
    return kResultOk;
}

tresult SorvelVst3::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) {
    char text[32];
    double value = 0.0;
    if (!isParameter(id) || string == nullptr || !asciiFromUtf16(string, text) ||
        !plugin_shared::parseDecimal(text, value))
        return kInvalidArgument;
    valueNormalized = value;
    return kResultOk;
}

ParamValue SorvelVst3::normalizedParamToPlain(ParamID, ParamValue valueNormalized) {
    return valueNormalized;
}

ParamValue SorvelVst3::plainParamToNormalized(ParamID, ParamValue plainValue) {
    return plainValue;
}

// An unknown id reads 0, as getParameter does for an index out of range.
ParamValue SorvelVst3::getParamNormalized(ParamID id) {
    return isParameter(id) ? double(controls[id].load(std::memory_order_relaxed)) : 0.0;
}

// The controller and the processor are one object, so a value set here is
// the control the next block uses, as setParameter in VST 2.4.
tresult SorvelVst3::setParamNormalized(ParamID id, ParamValue value) {
    return storeControl(id, value) ? kResultOk : kInvalidArgument;
}

tresult SorvelVst3::setComponentHandler(IComponentHandler*) {
    return kResultOk;
}

// No editor of its own: hosts draw generic controls.
IPlugView* SorvelVst3::createView(FIDString) {
    return nullptr;
}

} // namespace sorvel::vst3
