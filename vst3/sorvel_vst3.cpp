/*
 * Answers a VST3 host's calls for buses, setup, lifetime and audio, and passes the real work to
 * the shared core. queryInterface hands out base pointers of one object under one reference count,
 * and the last release ends it. setupProcessing gives the core its sample rate and setActive tells
 * it of activation, while several other calls just return a fixed answer. process checks the
 * host's buffers, then renderWithChanges alternates between writing the core's controls and
 * rendering the frames up to the next change. Blocks that can't be rendered still go down that
 * path with zero frames, so their parameter changes are kept.
 */
#include "vst3/sorvel_vst3.h"

#include "platform/storage.h"
#include "plugin_core/host_text.h"
#include "vst3/parameter_schedule.h"

namespace sorvel::vst3 {

// The same lifecycle constant configures the core, so the build stops if its timing no longer
// matches the way blocks are cut here.
static_assert(plugin_core::kVst3Lifecycle.controlTiming == plugin_core::ControlTiming::kEventFrame,
              "process() cuts the block where a queue's point falls");

namespace {

constexpr char kInputBusName[] = "Stereo In";
constexpr char kOutputBusName[] = "Stereo Out";

bool isMainAudioBus(MediaType type, BusDirection direction, int32 index) noexcept {
    return type == kAudio && (direction == kInput || direction == kOutput) && index == 0;
}

// Both channel pointers of a stereo bus, or false when the host's record
// cannot carry a stereo pair.
template <typename Sample>
bool stereoChannels(const AudioBusBuffers& bus, Sample** const* buffers,
                    Sample* (&channels)[2]) noexcept {
    // The count is tested before the array is read, so a mono bus never has a second entry fetched
    // from it. The caller picks the union member that matches the block's sample size.
    if (bus.numChannels != 2 || *buffers == nullptr)
        return false;
    channels[0] = (*buffers)[0];
    channels[1] = (*buffers)[1];
    return channels[0] != nullptr && channels[1] != nullptr;
}

} // namespace

SorvelVst3::SorvelVst3() noexcept = default;

tresult SorvelVst3::queryInterface(const TUID iid, void** object) {
    if (object == nullptr)
        return kInvalidArgument;
    *object = nullptr;
    // FUnknown and IPluginBase are reached through more than one base, so a direct cast would be
    // ambiguous. Going through IComponent settles that and gives the same FUnknown pointer on
    // every query, which COM-style identity comparison relies on.
    if (sameUid(iid, FUnknown::kIid) || sameUid(iid, IPluginBase::kIid) ||
        sameUid(iid, IComponent::kIid))
        *object = static_cast<IComponent*>(this);
    else if (sameUid(iid, IAudioProcessor::kIid))
        *object = static_cast<IAudioProcessor*>(this);
    else if (sameUid(iid, IProcessContextRequirements::kIid))
        *object = static_cast<IProcessContextRequirements*>(this);
    else if (sameUid(iid, IEditController::kIid))
        *object = static_cast<IEditController*>(this);
    else
        return kNoInterface;
    // The returned pointer carries its own reference, which the caller has to release.
    addRef();
    return kResultOk;
}

uint32 SorvelVst3::addRef() {
    // fetch_add returns the old count, hence the + 1. Relaxed order is enough because a caller
    // adding a reference already holds one, so the object can't end meanwhile.
    return references.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 SorvelVst3::release() {
    // Acquire-release order makes writes from threads that released earlier visible to the one
    // that destroys the object. With one reference left, fetch_sub returns 1 and left is 0.
    const uint32 left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) {
        // Destructor and storage are handled separately instead of by delete, so an instance must
        // be constructed in storage from the matching allocator. No member may be touched after
        // this; left is a local copy.
        this->~SorvelVst3();
        platform::releaseStorage(this);
    }
    return left;
}

// A host initializes the one object as component and again as controller;
// nothing here depends on the host's context.
tresult SorvelVst3::initialize(FUnknown*) {
    return kResultOk;
}

// The object stays intact here, since its lifetime ends in release().
tresult SorvelVst3::terminate() {
    return kResultOk;
}

// The component is its own controller: there is no separate class to name.
tresult SorvelVst3::getControllerClassId(TUID) {
    return kResultFalse;
}

tresult SorvelVst3::setIoMode(IoMode) {
    return kResultOk;
}

int32 SorvelVst3::getBusCount(MediaType type, BusDirection direction) {
    return type == kAudio && (direction == kInput || direction == kOutput) ? 1 : 0;
}

tresult SorvelVst3::getBusInfo(MediaType type, BusDirection direction, int32 index, BusInfo& info) {
    if (!isMainAudioBus(type, direction, index))
        return kInvalidArgument;
    info.mediaType = kAudio;
    info.direction = direction;
    info.channelCount = 2;
    plugin_core::copyText(info.name, direction == kInput ? kInputBusName : kOutputBusName);
    info.busType = kMain;
    info.flags = kDefaultActive;
    return kResultOk;
}

tresult SorvelVst3::getRoutingInfo(RoutingInfo&, RoutingInfo&) {
    return kNotImplemented;
}

// The two buses are always active; a host may say so.
tresult SorvelVst3::activateBus(MediaType type, BusDirection direction, int32 index, TBool) {
    return isMainAudioBus(type, direction, index) ? kResultOk : kInvalidArgument;
}

tresult SorvelVst3::setActive(TBool state) {
    // Only activation reaches the core; deactivating leaves it as it is.
    if (state != 0)
        core.activated();
    return kResultOk;
}

// Stereo in and stereo out is the only arrangement; anything else is refused
// and the buses stay stereo.
tresult SorvelVst3::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                       SpeakerArrangement* outputs, int32 numOuts) {
    // The counts and null tests come first, so inputs[0] and outputs[0] are read only when they
    // exist. kStereo is 1 | 2 = 3, and any other speaker mask is refused.
    if (numIns != 1 || numOuts != 1 || inputs == nullptr || outputs == nullptr ||
        inputs[0] != kStereo || outputs[0] != kStereo)
        return kResultFalse;
    return kResultTrue;
}

tresult SorvelVst3::getBusArrangement(BusDirection direction, int32 index,
                                      SpeakerArrangement& arrangement) {
    // The call names no media type, so audio is filled in to reuse the same check.
    if (!isMainAudioBus(kAudio, direction, index))
        return kInvalidArgument;
    arrangement = kStereo;
    return kResultOk;
}

tresult SorvelVst3::canProcessSampleSize(int32 symbolicSampleSize) {
    return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64 ? kResultTrue
                                                                              : kResultFalse;
}

uint32 SorvelVst3::getLatencySamples() {
    return 0;
}

tresult SorvelVst3::setupProcessing(ProcessSetup& setup) {
    // Written as a negated comparison so that NaN is refused too; sampleRate <= 0.0 would let it
    // through. A refused setup leaves the core's rate unchanged.
    if (!(setup.sampleRate > 0.0) || canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
        return kResultFalse;
    core.setSampleRate(setup.sampleRate);
    return kResultOk;
}

tresult SorvelVst3::setProcessing(TBool) {
    return kResultOk;
}

uint32 SorvelVst3::getTailSamples() {
    return kNoTail;
}

uint32 SorvelVst3::getProcessContextRequirements() {
    return 0;
}

// Unknown ids and values that are not finite change nothing
// (PluginControls::set).
template <typename Sample>
void SorvelVst3::renderWithChanges(IParameterChanges* changes, Sample* const (&inputs)[2],
                                   Sample* const (&outputs)[2], int32 frames) noexcept {
    // With points at frames 0 and 64 in a block of 256, the first value is set, frames 0 to 63 are
    // rendered, the second is set, and the remaining 192 follow. With zero frames every point is
    // applied and the render callback never runs, so null channel pointers are never offset.
    runBlockWithChanges(
        changes, frames, [this](ParamID id, ParamValue value) { core.controls().set(id, value); },
        [&](int32 first, int32 count) {
            const Sample* in[2] = {inputs[0] + first, inputs[1] + first};
            Sample* out[2] = {outputs[0] + first, outputs[1] + first};
            core.render(in, out, count);
        });
}

tresult SorvelVst3::process(ProcessData& data) {
    IParameterChanges* const changes = data.inputParameterChanges;
    // The float type only selects a template instance; no sample is read or written through these
    // pointers.
    float* const noSamples[2] = {nullptr, nullptr};
    // A block of no frames only delivers parameter changes; so does a block
    // whose buffers the plug-in cannot use, which it refuses.
    const auto deliverOnly = [&](tresult result) {
        renderWithChanges(changes, noSamples, noSamples, 0);
        return result;
    };
    // Tested before the buses, so a host may send a parameter-only block with null buffer records.
    if (data.numSamples == 0)
        return deliverOnly(kResultOk);
    if (data.numSamples < 0 || data.numInputs < 1 || data.numOutputs < 1 ||
        data.inputs == nullptr || data.outputs == nullptr)
        return deliverOnly(kInvalidArgument);
    const AudioBusBuffers& input = data.inputs[0];
    AudioBusBuffers& output = data.outputs[0];
    // The union in the bus record doesn't say which pointer type it holds, so the block's own
    // sample size decides. Both buses are checked before rendering, so a refused block leaves the
    // output samples unwritten.
    if (data.symbolicSampleSize == kSample32) {
        float* in[2];
        float* out[2];
        if (!stereoChannels(input, &input.channelBuffers32, in) ||
            !stereoChannels(output, &output.channelBuffers32, out))
            return deliverOnly(kInvalidArgument);
        renderWithChanges(changes, in, out, data.numSamples);
    } else if (data.symbolicSampleSize == kSample64) {
        double* in[2];
        double* out[2];
        if (!stereoChannels(input, &input.channelBuffers64, in) ||
            !stereoChannels(output, &output.channelBuffers64, out))
            return deliverOnly(kInvalidArgument);
        renderWithChanges(changes, in, out, data.numSamples);
    } else {
        return deliverOnly(kInvalidArgument);
    }
    // Each set bit would tell the host that a channel is silent. Clearing them all makes it read
    // both rendered channels, whatever the flags held before.
    output.silenceFlags = 0;
    return kResultOk;
}

} // namespace sorvel::vst3
