// The controller's view of the eight controls: the product's names, no unit
// label, default 0.5, and the value texts in units (gains in dB, see
// plugin_core/value_text.h). The normalized value is the control value
// itself, so plain and normalized values are the same.
#include "product/parameters.h"
#include "plugin_core/host_text.h"
#include "plugin_core/value_text.h"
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
    plugin_core::copyText(info.title, description.name);
    plugin_core::copyText(info.shortTitle, description.name);
    plugin_core::copyText(info.units, description.unitLabel);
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
    char text[plugin_core::kValueTextCapacity];
    plugin_core::valueText(int32_t(id), float(valueNormalized), text);
    plugin_core::copyText(*reinterpret_cast<String128*>(string), text);
    return kResultOk;
}

tresult SorvelVst3::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) {
    char text[32];
    float value = 0.0f;
    if (!isParameter(id) || string == nullptr || !asciiFromUtf16(string, text) ||
        !plugin_core::valueFromText(int32_t(id), text, value))
        return kInvalidArgument;
    valueNormalized = double(value);
    return kResultOk;
}

ParamValue SorvelVst3::normalizedParamToPlain(ParamID, ParamValue valueNormalized) {
    return valueNormalized;
}

ParamValue SorvelVst3::plainParamToNormalized(ParamID, ParamValue plainValue) {
    return plainValue;
}

// An unknown id reads 0.
ParamValue SorvelVst3::getParamNormalized(ParamID id) {
    return double(core.controls().get(id));
}

// The controller and the processor are one object, so a value set here is
// the control the next block uses.
tresult SorvelVst3::setParamNormalized(ParamID id, ParamValue value) {
    return core.controls().set(id, value) ? kResultOk : kInvalidArgument;
}

tresult SorvelVst3::setComponentHandler(IComponentHandler*) {
    return kResultOk;
}

// No editor of its own: hosts draw generic controls.
IPlugView* SorvelVst3::createView(FIDString) {
    return nullptr;
}

} // namespace sorvel::vst3
