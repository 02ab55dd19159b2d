// clap.params: the eight controls with the product's names, range, default
// and display text. Parameter ids are the parameter indexes.
#include "clap/plugin_record.h"
#include "clap/sorvel_clap.h"
#include "clap/text.h"
#include "product_view/product_view.h"

namespace sorvel::clap {
namespace {

bool isParameter(clapabi::Id id) {
    return id < uint32_t(product::kParameterCount);
}

// Main thread.
uint32_t count(const clapabi::Plugin*) {
    return uint32_t(product::kParameterCount);
}

// Main thread.
bool getInfo(const clapabi::Plugin*, uint32_t index, clapabi::ParamInfo* info) {
    if (!isParameter(index))
        return false;
    info->id = index;
    info->flags = clapabi::kParamIsAutomatable;
    info->cookie = nullptr;
    copyText(info->name, product::parameterName(int32_t(index)), clapabi::kNameSize);
    copyText(info->module, "", clapabi::kPathSize);
    info->minValue = double(product::kParameterMinimum);
    info->maxValue = double(product::kParameterMaximum);
    info->defaultValue = double(product::parameterDefault(int32_t(index)));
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
    char text[product::kDisplayTextCapacity];
    product::displayText(float(value), text);
    copyText(buffer, text, capacity);
    return true;
}

// Main thread.
bool textToValue(const clapabi::Plugin*, clapabi::Id id, const char* text, double* value) {
    return isParameter(id) && parseDecimal(text, *value);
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
