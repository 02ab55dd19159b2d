/*
 * Drives the Audio Unit through the system's host calls and computes a reference straight from the
 * engine for tests to compare with. A HostedUnit opens the unit by one of two routes, passes
 * formats, properties and parameters on, and renders while the unit pulls input from an attached
 * InputSource. The channel count last asked for on the output side and a running sample time carry
 * over between calls, so the output format is set before rendering.
 */
#include <gtest/gtest.h>

#include "au/sorvel_entry.h"
#include "tests/au/au_host.h"

#include "au/kit/CAStreamBasicDescription.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

Component SorvelComponent() {
    // Registered once, on the first call; later calls give the same component.
    static const Component component = [] {
        const ComponentDescription description = sorvel::au::sorvelComponentDescription();
        return RegisterComponent(&description, SorvelEntry);
    }();
    return component;
}

namespace {

// The unit's input callback. Every channel must hold at least position + frames samples.
OSStatus pullFromSource(void* refCon, AudioUnitRenderActionFlags* flags, const AudioTimeStamp*,
                        UInt32, UInt32 frames, AudioBufferList* ioData) {
    auto* source = static_cast<InputSource*>(refCon);
    // Runs before anything is read or moved, so a test can act in the middle of a render.
    if (source->duringPull)
        source->duringPull();
    // One buffer per channel, not interleaved. A mismatch returns before the position moves, so no
    // input is used up.
    if (ioData->mNumberBuffers != source->samples.size())
        return paramErr;
    for (UInt32 c = 0; c < ioData->mNumberBuffers; ++c) {
        std::vector<float>& channel = source->samples[c];
        float* from = channel.data() + source->position;
        AudioBuffer& buffer = ioData->mBuffers[c];
        buffer.mDataByteSize = frames * UInt32(sizeof(float));
        // Either the unit reads the source's own memory, which must then stay alive and unmoved,
        // or the samples are copied into the buffer the unit supplied.
        if (source->pointAtSamples)
            buffer.mData = from;
        else
            std::memcpy(buffer.mData, from, frames * sizeof(float));
    }
    // Moved on only after the loop, since all channels read from the same position.
    source->position += frames;
    // Added to the flags already there; the samples are handed over all the same.
    if (source->flagSilent)
        *flags |= kAudioUnitRenderAction_OutputIsSilence;
    return noErr;
}

} // namespace

AudioComponent SorvelFactoryComponent() {
    static const AudioComponent component = [] {
        const ComponentDescription d = sorvel::au::sorvelComponentDescription();
        const AudioComponentDescription description{d.componentType, d.componentSubType,
                                                    d.componentManufacturer, 0, 0};
        return AudioComponentRegister(&description, nullptr, sorvel::product::kAuComponentVersion,
                                      SorvelFactory);
    }();
    return component;
}

HostedUnit::HostedUnit(OpenRoute route) {
    // A failed opening is recorded as a test failure, but construction still finishes.
    const OSStatus status = route == OpenRoute::Factory
                                ? AudioComponentInstanceNew(SorvelFactoryComponent(), &unit_)
                                : OpenAComponent(SorvelComponent(), &unit_);
    EXPECT_EQ(status, noErr);
}

HostedUnit::~HostedUnit() {
    if (unit_) {
        // The same call closes units from both routes.
        EXPECT_EQ(AudioComponentInstanceDispose(unit_), noErr);
    }
}

// Takes the instance storage as the address of the object itself, so the reference holds only
// while the unit is open.
sorvel::au::Sorvel& HostedUnit::object() const {
    return *reinterpret_cast<sorvel::au::Sorvel*>(GetComponentInstanceStorage(unit_));
}

OSStatus HostedUnit::setFormat(AudioUnitScope scope, UInt32 channels, double sampleRate) {
    const CAStreamBasicDescription format(sampleRate, channels,
                                          CAStreamBasicDescription::kPCMFormatFloat32, false);
    // The base struct alone, so that sizeof gives the size of the plain C description and not that
    // of the derived class.
    const AudioStreamBasicDescription& plain = format;
    // Noted before the unit answers: render uses the count asked for, even if the unit refuses the
    // format.
    if (scope == kAudioUnitScope_Output)
        channels_ = channels;
    return AudioUnitSetProperty(unit_, kAudioUnitProperty_StreamFormat, scope, 0, &plain,
                                sizeof plain);
}

OSStatus HostedUnit::setFormats(UInt32 channels, double sampleRate) {
    const OSStatus status = setFormat(kAudioUnitScope_Input, channels, sampleRate);
    // A refused input format is returned at once, leaving the output format and the channel count
    // as they were.
    return status != noErr ? status : setFormat(kAudioUnitScope_Output, channels, sampleRate);
}

OSStatus HostedUnit::setMaxFrames(UInt32 frames) {
    return AudioUnitSetProperty(unit_, kAudioUnitProperty_MaximumFramesPerSlice,
                                kAudioUnitScope_Global, 0, &frames, sizeof frames);
}

OSStatus HostedUnit::attach(InputSource& source) {
    // Only the source's address is handed over, so the source must outlive every render that may
    // pull from it.
    const AURenderCallbackStruct callback{pullFromSource, &source};
    return AudioUnitSetProperty(unit_, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input,
                                0, &callback, sizeof callback);
}

OSStatus HostedUnit::initialize() {
    return AudioUnitInitialize(unit_);
}
OSStatus HostedUnit::uninitialize() {
    return AudioUnitUninitialize(unit_);
}

OSStatus HostedUnit::getParameter(AudioUnitParameterID id, float& value, AudioUnitScope scope) {
    return AudioUnitGetParameter(unit_, id, scope, 0, &value);
}

OSStatus HostedUnit::setParameter(AudioUnitParameterID id, float value, AudioUnitScope scope) {
    return AudioUnitSetParameter(unit_, id, scope, 0, value, 0);
}

std::vector<float> HostedUnit::parameters() {
    std::vector<float> values(sorvel::kNumParameters);
    for (AudioUnitParameterID id = 0; id < values.size(); ++id)
        EXPECT_EQ(getParameter(id, values[id]), noErr);
    return values;
}

OSStatus HostedUnit::setUInt32Property(AudioUnitPropertyID id, UInt32 value) {
    return AudioUnitSetProperty(unit_, id, kAudioUnitScope_Global, 0, &value, sizeof value);
}

UInt32 HostedUnit::getUInt32Property(AudioUnitPropertyID id) {
    // A start value other than 0, so that a call that writes nothing is not mistaken for a result
    // of zero.
    UInt32 value = 0xdeadbeef;
    UInt32 size = sizeof value;
    EXPECT_EQ(AudioUnitGetProperty(unit_, id, kAudioUnitScope_Global, 0, &value, &size), noErr);
    EXPECT_EQ(size, sizeof value);
    return value;
}

// Returns the status instead of expecting success, so a test can also check a refusal.
OSStatus HostedUnit::getFloat64Property(AudioUnitPropertyID id, Float64& value) {
    UInt32 size = sizeof value;
    return AudioUnitGetProperty(unit_, id, kAudioUnitScope_Global, 0, &value, &size);
}

OSStatus HostedUnit::setPresentPreset(SInt32 number, CFStringRef name) {
    const AUPreset preset{number, name};
    return AudioUnitSetProperty(unit_, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0,
                                &preset, sizeof preset);
}

std::pair<SInt32, std::string> HostedUnit::presentPreset() {
    AUPreset preset{-100, nullptr};
    UInt32 size = sizeof preset;
    EXPECT_EQ(AudioUnitGetProperty(unit_, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global,
                                   0, &preset, &size),
              noErr);
    EXPECT_EQ(size, sizeof preset);
    // Copied before the release below, which may free the string.
    const std::string name = textOf(preset.presetName);
    if (preset.presetName != nullptr)
        CFRelease(preset.presetName); // the caller's, as with every CF property value
    return {preset.presetNumber, name};
}

// Renders one slice. With intoHostBuffers the unit gets the output vectors to write into;
// otherwise it gets null pointers, must supply its own buffers, and their contents are copied out.
OSStatus HostedUnit::render(UInt32 frames, Channels& output, AudioUnitRenderActionFlags& flags,
                            bool intoHostBuffers, float fill) {
    BufferListStorage storage(channels_);
    AudioBufferList& list = storage.list();
    list.mNumberBuffers = channels_;
    // Samples the unit leaves unwritten keep `fill`, so a test can tell them apart.
    output.assign(channels_, std::vector<float>(frames, fill));
    for (UInt32 c = 0; c < channels_; ++c)
        list.mBuffers[c] = {1, frames * UInt32(sizeof(float)),
                            intoHostBuffers ? output[c].data() : nullptr};
    AudioTimeStamp timeStamp{};
    timeStamp.mSampleTime = sampleTime_;
    timeStamp.mFlags = kAudioTimeStampSampleTimeValid;
    const OSStatus status = AudioUnitRender(unit_, &flags, &timeStamp, 0, frames, &list);
    // Moves on after a failed render too: after 512 frames the next time stamp is 512 later,
    // whatever the status.
    sampleTime_ += frames;
    // After a failure the pointers may still be null, so nothing is copied and the output keeps
    // `fill`.
    if (status == noErr && !intoHostBuffers)
        for (UInt32 c = 0; c < channels_; ++c)
            std::memcpy(output[c].data(), list.mBuffers[c].mData, frames * sizeof(float));
    return status;
}

OSStatus HostedUnit::render(UInt32 frames, Channels& output) {
    AudioUnitRenderActionFlags flags = 0;
    return render(frames, output, flags);
}

BufferListStorage::BufferListStorage(UInt32 buffers) {
    // AudioBufferList declares room for one buffer and the others follow it in memory. The bytes
    // are rounded up to whole AudioBuffers: on a 64-bit build two buffers need 8 + 32 = 40 bytes,
    // hence three elements of 16.
    const size_t bytes = offsetof(AudioBufferList, mBuffers) + buffers * sizeof(AudioBuffer);
    storage_.resize((bytes + sizeof(AudioBuffer) - 1) / sizeof(AudioBuffer));
    // Built only after the resize, which could move the memory and leave this pointer behind.
    list_ = new (storage_.data()) AudioBufferList{};
    list_->mNumberBuffers = buffers;
}

std::string textOf(CFStringRef string) {
    if (string == nullptr)
        return {};
    // The length counts UTF-16 units, so this fits ASCII text: "Flat" gets 4 + 1 bytes. Text
    // needing more bytes in UTF-8 fails the expectation.
    std::string text(size_t(CFStringGetLength(string)) + 1, '\0');
    EXPECT_TRUE(
        CFStringGetCString(string, text.data(), CFIndex(text.size()), kCFStringEncodingUTF8));
    // Drops the terminator written by the conversion; std::string keeps its own.
    text.pop_back();
    return text;
}

// The same arguments give the same signal. Channels differ in their low tone (110 Hz, then 147 Hz
// for variant 0) and in their noise, whose sequence runs on from one channel to the next.
Channels testSignal(UInt32 channels, size_t frames, unsigned variant) {
    Channels signal(channels, std::vector<float>(frames));
    uint32_t noise = 0x9e3779b9u + variant;
    for (UInt32 c = 0; c < channels; ++c)
        for (size_t i = 0; i < frames; ++i) {
            // Unsigned arithmetic wraps at 32 bits. The step is taken in silent stretches too.
            noise = noise * 1664525u + 1013904223u;
            const double t = double(i) / 44100.0;
            // The top 24 bits scale to 0..1, less 0.5, times 0.05: noise within 0.025 either way.
            // With the tones the peak stays within 0.625, below full scale.
            const double value = 0.4 * std::sin(2 * M_PI * (110.0 + 37.0 * c + variant) * t) +
                                 0.2 * std::sin(2 * M_PI * 3150.0 * t) +
                                 0.05 * (double(noise >> 8) / double(1 << 24) - 0.5);
            // Stretches of digital silence make the output depend on the
            // kernels' seeds (the input guard's noise), not only on the controls.
            const bool silent = i % 1000 >= 200 && i % 1000 < 260;
            signal[c][i] = silent ? 0.0f : float(value);
        }
    return signal;
}

Channels engineReference(const Channels& input, unsigned seed, double sampleRate,
                         const sorvel::ControlSet& controls, const std::vector<size_t>& blocks) {
    std::vector<sorvel::MonoEngine> engines(input.size());
    // Seeded once, then all engines are reset in channel order before any processing: this order
    // decides which draws each channel gets.
    std::srand(seed);
    for (sorvel::MonoEngine& engine : engines)
        sorvel::resetMonoEngine(engine, std::rand);
    Channels output(input.size());
    for (size_t c = 0; c < input.size(); ++c) {
        output[c].resize(input[c].size());
        size_t start = 0;
        // The lengths must not add up to more than the input. Each engine keeps its state across
        // blocks; with lengths 512 and 100 the second call starts at sample 512. Output beyond the
        // last block stays 0.
        for (const size_t length : blocks) {
            sorvel::processMono(engines[c], controls, sampleRate, input[c].data() + start,
                                output[c].data() + start, uint32_t(length), 1);
            start += length;
        }
    }
    return output;
}
