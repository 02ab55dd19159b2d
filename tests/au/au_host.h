// A minimal Audio Unit host for the tests: opens Sorvel through SorvelEntry
// and talks to it only with the host-side calls (call records), like a real
// host does.
#pragma once

#include "au/sorvel.h"
#include "engine/mono_engine.h"
#include "tests/support/bit_compare.h"

#include "au/kit/AudioUnit/AudioUnit.h"
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using Channels = std::vector<std::vector<float>>;

// The registrations test instances open: by the Component Manager entry, and
// by the AudioComponent factory the bundle's Info.plist names.
Component SorvelComponent();
AudioComponent SorvelFactoryComponent();

enum class OpenRoute { ComponentEntry, Factory };

// Feeds the unit from per-channel sample arrays through a render callback.
struct InputSource {
    explicit InputSource(Channels s) : samples(std::move(s)) {}
    Channels samples;
    size_t position = 0;              // frames already handed over
    bool pointAtSamples = false;      // lend our memory instead of copying into the unit's
    bool flagSilent = false;          // mark the input as silence
    std::function<void()> duringPull; // runs inside the callback (may throw)
};

class HostedUnit {
public:
    explicit HostedUnit(OpenRoute route = OpenRoute::ComponentEntry);
    ~HostedUnit();
    HostedUnit(const HostedUnit&) = delete;
    HostedUnit& operator=(const HostedUnit&) = delete;

    AudioUnit unit() const { return unit_; }
    // The effect object behind a Component Manager instance (for kit-level checks).
    sorvel::au::Sorvel& object() const;

    OSStatus setFormat(AudioUnitScope scope, UInt32 channels, double sampleRate = 44100.0);
    OSStatus setFormats(UInt32 channels, double sampleRate = 44100.0);
    OSStatus setMaxFrames(UInt32 frames);
    OSStatus attach(InputSource& source);
    OSStatus initialize();
    OSStatus uninitialize();

    OSStatus getParameter(AudioUnitParameterID id, float& value,
                          AudioUnitScope scope = kAudioUnitScope_Global);
    OSStatus setParameter(AudioUnitParameterID id, float value,
                          AudioUnitScope scope = kAudioUnitScope_Global);
    std::vector<float> parameters(); // IDs 0..7, expected to succeed
    OSStatus setUInt32Property(AudioUnitPropertyID id, UInt32 value);
    UInt32 getUInt32Property(AudioUnitPropertyID id);
    OSStatus getFloat64Property(AudioUnitPropertyID id, Float64& value);
    // kAudioUnitProperty_PresentPreset, global scope.
    OSStatus setPresentPreset(SInt32 number, CFStringRef name = nullptr);
    std::pair<SInt32, std::string> presentPreset(); // expected to succeed; the name as text

    // Renders `frames` frames. With `intoHostBuffers`, the host's list brings
    // its own buffers (filled with `fill` beforehand); otherwise the list
    // brings none and the unit lends its own. Returns the status; the output
    // goes to `output` (one vector per channel).
    OSStatus render(UInt32 frames, Channels& output, AudioUnitRenderActionFlags& flags,
                    bool intoHostBuffers = true, float fill = -7.0f);
    OSStatus render(UInt32 frames, Channels& output);

private:
    AudioUnit unit_ = nullptr;
    UInt32 channels_ = 2;
    double sampleTime_ = 0.0;
};

// A variable-length AudioBufferList with room for `buffers` entries.
class BufferListStorage {
public:
    explicit BufferListStorage(UInt32 buffers);
    AudioBufferList& list() { return *list_; }

private:
    std::vector<AudioBuffer> storage_;
    AudioBufferList* list_;
};

// The text of a CFString (empty for null).
std::string textOf(CFStringRef string);

// Deterministic test signal: a few sines plus a small noise, distinct per
// channel, with 60 frames of digital silence from frame 200 of every 1000.
Channels testSignal(UInt32 channels, size_t frames, unsigned variant = 0);

// What the engine's per-channel processor gives for the same input, with
// kernels seeded like the unit's (srand(seed), then one reset per channel in
// order), processed in the given block lengths with the given controls.
Channels engineReference(const Channels& input, unsigned seed, double sampleRate,
                         const sorvel::ControlSet& controls, const std::vector<size_t>& blocks);

using sorvel::test::bitsEqual;
