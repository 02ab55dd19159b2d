// What every plug-in format shares below its adapter: the controls, the
// stereo engine, the sample rate and the lifecycle rule of the format. An
// adapter only translates its host's calls into these.
#pragma once

#include "engine/stereo_engine.h"
#include "plugin_core/lifecycle.h"
#include "plugin_core/plugin_controls.h"

#include <cstdint>

namespace sorvel::plugin_core {

class PluginCore {
public:
    // Main thread. Seeds the noise from the platform's rand.
    explicit PluginCore(const LifecycleRule& rule) noexcept;

    PluginControls& controls() noexcept { return controls_; }
    const PluginControls& controls() const noexcept { return controls_; }

    // Main thread, while no block is processed: the rate the host announces
    // (see pluginSampleRate).
    void setSampleRate(double hostRate) noexcept { sampleRate_ = pluginSampleRate(hostRate); }

    // The format's lifecycle calls, as the host makes them; what each does is
    // the format's LifecycleRule. Threads: the host's for that call, never
    // while a block is processed.
    void activated() noexcept;
    void hostReset() noexcept;

    // Audio thread. One block with the controls of this moment, or with a
    // snapshot the caller took for it.
    void render(const float* const* inputs, float* const* outputs, int32_t frames) noexcept {
        render(controls_.snapshot(), inputs, outputs, frames);
    }
    void render(const double* const* inputs, double* const* outputs, int32_t frames) noexcept {
        render(controls_.snapshot(), inputs, outputs, frames);
    }
    void render(const ControlSet& controls, const float* const* inputs, float* const* outputs,
                int32_t frames) noexcept;
    void render(const ControlSet& controls, const double* const* inputs, double* const* outputs,
                int32_t frames) noexcept;

private:
    void clearFiltersWhen(FilterClearing moment) noexcept;

    LifecycleRule rule_;
    double sampleRate_ = pluginSampleRate(44100.0);
    PluginControls controls_;
    StereoEngine engine_;
};

} // namespace sorvel::plugin_core
