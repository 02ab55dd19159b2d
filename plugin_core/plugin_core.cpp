/*
 * Ties a format's lifecycle rule to one stereo engine. Activation and host reset share one
 * comparison with that rule, so at most one of them clears the filters; rendering hands the engine
 * the stored rate.
 */
#include "plugin_core/plugin_core.h"

#include "platform/random_draw.h"

namespace sorvel::plugin_core {

PluginCore::PluginCore(const LifecycleRule& rule) noexcept : rule_(rule) {
    resetStereoEngine(engine_, platform::platformRandomDraw());
}

void PluginCore::activated() noexcept {
    clearFiltersWhen(FilterClearing::kOnActivate);
}

void PluginCore::hostReset() noexcept {
    clearFiltersWhen(FilterClearing::kOnReset);
}

void PluginCore::clearFiltersWhen(FilterClearing moment) noexcept {
    // Under kClapLifecycle, activated() passes kOnActivate, which differs from kOnReset, so filter
    // memory lasts until hostReset().
    if (rule_.filterClearing == moment)
        clearFilters(engine_);
}

void PluginCore::render(const ControlSet& controls, const float* const* inputs,
                        float* const* outputs, int32_t frames) noexcept {
    processStereoSingle(engine_, controls, sampleRate_, inputs, outputs, frames);
}

void PluginCore::render(const ControlSet& controls, const double* const* inputs,
                        double* const* outputs, int32_t frames) noexcept {
    processStereoDouble(engine_, controls, sampleRate_, inputs, outputs, frames);
}

} // namespace sorvel::plugin_core
