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
    // Main thread. `creator` outlives the instance; it is asked for its
    // extensions only from init() on, as CLAP allows.
    explicit SorvelClap(const clapabi::Host* creator) noexcept;

    // Main thread: finds what the plug-in asks of the host.
    bool init() noexcept;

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

    // Main thread. A loaded state changes the values outside process, so the
    // host is asked to read them again (clap.params rescan, main thread).
    bool saveState(const clapabi::OutputStream& stream) const noexcept;
    bool loadState(const clapabi::InputStream& stream) noexcept;

private:
    void applyEvent(const clapabi::EventHeader& event) noexcept;
    template <typename Sample>
    void processPiece(Sample* const* inputs, Sample* const* outputs, uint32_t offset,
                      uint32_t frames) noexcept;

    clapabi::Plugin plugin;
    const clapabi::Host* host;
    const clapabi::HostParams* hostParams = nullptr; // null when the host offers none
    plugin_core::PluginCore core;
};

} // namespace sorvel::clap
