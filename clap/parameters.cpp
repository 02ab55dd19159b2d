// clap.params: the eight controls with the product's names, range, default
// and value texts in units (gains in dB, see plugin_core/value_text.h).
// Parameter ids are the parameter indexes.
#include "product/parameters.h"
#include "clap/plugin_record.h"
#include "clap/sorvel_clap.h"
#include "plugin_core/host_text.h"
#include "plugin_core/value_text.h"

namespace sorvel::clap {
namespace {

bool isParameter(clapabi::Id id) {
    return id < uint32_t(kNumParameters);
}

// Main thread.
uint32_t count(const clapabi::Plugin*) {
    return uint32_t(kNumParameters);
}

// Main thread.
bool getInfo(const clapabi::Plugin*, uint32_t index, clapabi::ParamInfo* info) {
    if (!isParameter(index))
        return false;
    info->id = index;
    info->flags = clapabi::kParamIsAutomatable;
    info->cookie = nullptr;
    plugin_core::copyText(info->name, kParameterTable[index].name);
    plugin_core::copyText(info->module, "");
    const ParameterDescription& description = kParameterTable[index];
    info->minValue = double(description.minimum);
    info->maxValue = double(description.maximum);
    info->defaultValue = double(description.defaultValue);
    return true;
}

// Main thread.
bool getValue(const clapabi::Plugin* plugin, clapabi::Id id, double* value) {
    return SorvelClap::of(plugin).getParameterValue(id, *value);
}

// Main thread. The value as the plug-in would store it, 32 bits.
bool valueToText(const clapabi::Plugin*, clapabi::Id id, double value, char* buffer,
                 uint32_t capacity) {
    if (!isParameter(id) || capacity == 0)
        return false;
    char text[plugin_core::kValueTextCapacity];
    plugin_core::valueText(int32_t(id), float(value), text);
    plugin_core::copyText(buffer, text, capacity - 1);
    return true;
}

// Main thread.
bool textToValue(const clapabi::Plugin*, clapabi::Id id, const char* text, double* value) {
    float control = 0.0f;
    if (!isParameter(id) || !plugin_core::valueFromText(int32_t(id), text, control))
        return false;
    *value = double(control);
    return true;
}

// Main thread while not processing, audio thread otherwise.
void flush(const clapabi::Plugin* plugin, const clapabi::InputEvents* in,
           const clapabi::OutputEvents*) {
    SorvelClap::of(plugin).flushParameterEvents(in);
}

} // namespace

const clapabi::PluginParams kParamsExtension = {count,       getInfo,     getValue,
                                                valueToText, textToValue, flush};

} // namespace sorvel::clap
