// One Sorvel instance as a CLAP host sees it: one stereo input port, one
// stereo output port (32 or 64 bits), eight parameters, state as the
// product's 32-byte control chunk.
#pragma once

#include "clap/abi/extensions.h"
#include "plugin_core/plugin_core.h"

#include <cstdint>

namespace sorvel::clap {

class SorvelClap {
public:
    // The host is never called back: nothing here needs it.
    SorvelClap() noexcept;

    // The record the host holds; its pluginData leads back here.
    const clapabi::Plugin* record() const noexcept { return &plugin; }
    static SorvelClap& of(const clapabi::Plugin* plugin) noexcept {
        return *static_cast<SorvelClap*>(plugin->pluginData);
    }

    // Main thread, while deactivated.
    bool activate(double sampleRate) noexcept;

    // Audio thread. Parameter events split the block at their frames
    // (kClapLifecycle); every piece computes its coefficients from the
    // controls at its start.
    clapabi::ProcessStatus process(const clapabi::Process& process) noexcept;

    // Audio thread.
    void reset() noexcept;

    // Main thread, or the audio thread while processing is active.
    void flushParameterEvents(const clapabi::InputEvents* events) noexcept;

    // Main thread. Parameter ids are the parameter indexes.
    bool getParameterValue(clapabi::Id id, double& value) const noexcept;

    // Main thread.
    bool saveState(const clapabi::OutputStream& stream) const noexcept;
    bool loadState(const clapabi::InputStream& stream) noexcept;

private:
    void applyEvent(const clapabi::EventHeader& event) noexcept;
    template <typename Sample>
    void processPiece(Sample* const* inputs, Sample* const* outputs, uint32_t offset,
                      uint32_t frames) noexcept;

    clapabi::Plugin plugin;
    plugin_core::PluginCore core;
};

} // namespace sorvel::clap
