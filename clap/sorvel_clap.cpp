/*
 * Feeds a CLAP host's audio and parameter events into the plug-in core. process() alternates
 * between the two: applyEvent() writes values to the core's controls, then processPiece() renders
 * up to the next event's frame. flushParameterEvents() goes through the same applyEvent() without
 * rendering, so both paths accept the same events.
 */
#include "clap/sorvel_clap.h"

#include "clap/plugin_record.h"

namespace sorvel::clap {

static_assert(plugin_core::kClapLifecycle.controlTiming == plugin_core::ControlTiming::kEventFrame,
              "process() cuts blocks at event frames");

// The record carries this object's address, so the instance must stay where it was built.
SorvelClap::SorvelClap(const clapabi::Host* creator) noexcept
    : plugin(pluginRecord(this)), host(creator), core(plugin_core::kClapLifecycle) {}

bool SorvelClap::init() noexcept {
    // A host without this extension is still accepted; hostParams then stays null, which
    // loadState() checks.
    if (host->getExtension != nullptr)
        hostParams =
            static_cast<const clapabi::HostParams*>(host->getExtension(host, clapabi::kExtParams));
    return true;
}

bool SorvelClap::activate(double rate) noexcept {
    core.setSampleRate(rate);
    core.activated();
    return true;
}

void SorvelClap::reset() noexcept {
    core.hostReset();
}

// The core stores what it accepts (plugin_core/plugin_controls.h).
void SorvelClap::applyEvent(const clapabi::EventHeader& event) noexcept {
    // The size is checked before the cast, so a shorter event is not read past its end.
    if (event.spaceId != clapabi::kCoreEventSpaceId || event.type != clapabi::kEventParamValue ||
        event.size < sizeof(clapabi::EventParamValue))
        return;
    const auto& change = reinterpret_cast<const clapabi::EventParamValue&>(event);
    core.controls().set(change.paramId, change.value);
}

void SorvelClap::flushParameterEvents(const clapabi::InputEvents* events) noexcept {
    if (events == nullptr)
        return;
    const uint32_t count = events->size(events);
    for (uint32_t i = 0; i < count; ++i) {
        if (const clapabi::EventHeader* event = events->get(events, i))
            applyEvent(*event);
    }
}

bool SorvelClap::getParameterValue(clapabi::Id id, double& value) const noexcept {
    if (id >= uint32_t(kNumParameters))
        return false;
    value = double(core.controls().get(id));
    return true;
}

template <typename Sample>
void SorvelClap::processPiece(Sample* const* inputs, Sample* const* outputs, uint32_t offset,
                              uint32_t frames) noexcept {
    const Sample* in[2] = {inputs[0] + offset, inputs[1] + offset};
    Sample* out[2] = {outputs[0] + offset, outputs[1] + offset};
    core.render(in, out, int32_t(frames));
}

clapabi::ProcessStatus SorvelClap::process(const clapabi::Process& p) noexcept {
    // The counts are tested before element 0 is read, and the frame limit keeps processPiece()'s
    // int32_t cast in range. A refused block still applies its events.
    if (p.audioInputsCount < 1 || p.audioOutputsCount < 1 || p.audioInputs[0].channelCount < 2 ||
        p.audioOutputs[0].channelCount < 2 || p.framesCount > uint32_t(INT32_MAX)) {
        flushParameterEvents(p.inEvents);
        return clapabi::kProcessError;
    }
    const clapabi::AudioBuffer& input = p.audioInputs[0];
    const clapabi::AudioBuffer& output = p.audioOutputs[0];
    const bool single = input.data32 != nullptr && output.data32 != nullptr;
    if (!single && (input.data64 == nullptr || output.data64 == nullptr)) {
        flushParameterEvents(p.inEvents);
        return clapabi::kProcessError;
    }

    const uint32_t eventCount = p.inEvents != nullptr ? p.inEvents->size(p.inEvents) : 0;
    uint32_t nextEvent = 0;
    uint32_t start = 0;
    for (;;) {
        // Events at or before this frame take effect here; later ones end the piece.
        uint32_t end = p.framesCount;
        // With 256 frames and events at 0, 100 and 300, the passes render 0..99 and 100..255, and
        // a last pass applies the event at 300 without rendering. A block of zero frames applies
        // all its events the same way.
        for (; nextEvent < eventCount; ++nextEvent) {
            const clapabi::EventHeader* event = p.inEvents->get(p.inEvents, nextEvent);
            if (event == nullptr)
                continue;
            // Stopping only for an event later than start keeps end above start, so each rendered
            // piece has at least one frame.
            if (event->time > start && start < p.framesCount) {
                end = event->time < end ? event->time : end;
                break;
            }
            applyEvent(*event);
        }
        if (start >= p.framesCount)
            break;
        if (single)
            processPiece(input.data32, output.data32, start, end - start);
        else
            processPiece(input.data64, output.data64, start, end - start);
        start = end;
    }
    // A zero mask claims no output channel as constant.
    p.audioOutputs[0].constantMask = 0;
    return clapabi::kProcessContinue;
}

} // namespace sorvel::clap
