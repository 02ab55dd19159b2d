// Feeds one or two Audio Unit instances what a broken host or a damaged
// project could: saved states built from the input (right or wrong identity,
// parameter entries of any key, type and value), the unit's own saved state
// given back, parameter and property calls with any scope, element, ID and
// size (presets chosen by any number), stream formats, initialize and uninitialize, bypass, reset,
// and renders of any length with the input's samples. After every restore, the controls must be
// finite.
#include "au/kit/AudioUnit/AudioUnit.h"
#include "au/kit/CAStreamBasicDescription.h"
#include "au/kit/CoreFoundation/CoreFoundation.h"
#include "au/kit/CoreServices/CoreServices.h"
#include "au/sorvel_entry.h"
#include "product/identity.h"
#include "tests/support/fuzz_input.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

using Input = sorvel::test::FuzzInput;

// Turns the fuzzer's bytes into up to 200 operations on two open Audio Unit instances. The entry
// function opens both, gives them one shared sample source, then lets one byte choose the instance
// and the operation; the helpers take their arguments from the bytes that follow. Statuses are
// mostly ignored, since refusing bad input is a valid answer; failures show as crashes or as the
// traps placed here. Reads consume the input in sequence, so adding, removing or reordering one
// changes what existing inputs mean.
Component sorvelComponent() {
    // Registered once per process; later inputs reuse the same handle.
    static const Component component = [] {
        const ComponentDescription description = sorvel::au::sorvelComponentDescription();
        return RegisterComponent(&description, SorvelEntry);
    }();
    return component;
}

// Samples the render callback hands over, refilled from the input.
struct Source {
    std::vector<float> samples = std::vector<float>(4096);
};

// Copies the same samples into each channel. The length is limited by the buffer's stated size, by
// the frames asked for and by the 4096 samples held; whatever lies beyond is left as the unit
// passed it. Null buffers are skipped.
OSStatus provide(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32,
                 UInt32 frames, AudioBufferList* ioData) {
    auto* source = static_cast<Source*>(refCon);
    for (UInt32 c = 0; c < ioData->mNumberBuffers; ++c) {
        AudioBuffer& buffer = ioData->mBuffers[c];
        const size_t bytes = std::min<size_t>(buffer.mDataByteSize, frames * sizeof(float));
        if (buffer.mData != nullptr)
            std::memcpy(buffer.mData, source->samples.data(),
                        std::min(bytes, source->samples.size() * sizeof(float)));
    }
    return noErr;
}

// The caller owns the returned string and must release it.
CFStringRef text(const char* value) {
    return CFStringCreateWithCString(nullptr, value, kCFStringEncodingUTF8);
}

void setNumber(CFMutableDictionaryRef dictionary, CFStringRef key, Float64 value) {
    CFNumberRef number = CFNumberCreate(nullptr, kCFNumberFloat64Type, &value);
    // The dictionaries here use the standard CFType callbacks and retain their values, so the
    // local reference can go right away.
    CFDictionarySetValue(dictionary, key, number);
    CFRelease(number);
}

// A saved state: mostly with the right identity, so the parameter checks are
// reached; values from the input, including NaN, infinities and huge ones.
CFMutableDictionaryRef stateFrom(Input& in) {
    CFMutableDictionaryRef state = CFDictionaryCreateMutable(
        nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    // Bits 0 to 3 each leave out one identity entry, bit 6 leaves out the parameters and bit 7
    // replaces the identity values with input. For example, 0x02 drops only the type, and 0x41
    // drops the version and the parameters.
    const uint8_t shape = in.byte();
    const ComponentDescription description = sorvel::au::sorvelComponentDescription();
    const struct {
        const char* key;
        Float64 value;
    } identity[] = {{"version", 0.0},
                    {"type", Float64(SInt32(description.componentType))},
                    {"subtype", Float64(SInt32(description.componentSubType))},
                    {"manufacturer", Float64(SInt32(description.componentManufacturer))}};
    for (size_t i = 0; i < 4; ++i) {
        if ((shape >> i) & 1)
            continue; // left out
        CFStringRef key = text(identity[i].key);
        setNumber(state, key, (shape & 0x80) ? in.value<Float64>() : identity[i].value);
        CFRelease(key);
    }
    CFMutableDictionaryRef parameters = CFDictionaryCreateMutable(
        nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    // Zero to ten entries. With running keys, 8 and 9 fall outside the eight controls that are
    // checked after a restore.
    const int entries = in.byte() % 11;
    for (int i = 0; i < entries; ++i) {
        const uint8_t kind = in.byte();
        char name[8];
        // Bit 4 takes the key from the input, 0 to 255, instead of the running index. A repeated
        // key replaces the earlier entry. The longest name, "255", fits the array easily.
        std::snprintf(name, sizeof name, "%u", unsigned(kind & 0x10 ? in.byte() : i));
        CFStringRef key = text(name);
        // The low two bits choose the stored type. Kind 0x13, for example, reads a key from the
        // next byte and stores that key string as its own value.
        switch (kind % 4) {
        case 0:
            setNumber(parameters, key, in.value<Float64>());
            break;
        case 1: {
            const Float32 value = in.value<Float32>();
            CFNumberRef number = CFNumberCreate(nullptr, kCFNumberFloat32Type, &value);
            CFDictionarySetValue(parameters, key, number);
            CFRelease(number);
            break;
        }
        case 2: {
            const SInt32 value = in.value<SInt32>();
            CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt32Type, &value);
            CFDictionarySetValue(parameters, key, number);
            CFRelease(number);
            break;
        }
        default:
            CFDictionarySetValue(parameters, key, key); // not a number
            break;
        }
        CFRelease(key);
    }
    CFStringRef parametersKey = text("parameters");
    // Leaving the entry out tests a state with no parameters at all, which differs from one with
    // an empty dictionary.
    if ((shape & 0x40) == 0)
        CFDictionarySetValue(state, parametersKey, parameters);
    CFRelease(parametersKey);
    CFRelease(parameters);
    return state;
}

// Controls that can't be read are skipped; only a value that is returned and is NaN or infinite
// stops the run.
void checkControlsFinite(AudioUnit unit) {
    for (AudioUnitParameterID id = 0; id < 8; ++id) {
        AudioUnitParameterValue value = 0.0f;
        if (AudioUnitGetParameter(unit, id, kAudioUnitScope_Global, 0, &value) == noErr &&
            !std::isfinite(value))
            __builtin_trap(); // a restore let a non-finite control in
    }
}

// The status is dropped on purpose: the controls must be finite whether the state was accepted or
// refused. The caller keeps its reference to the state.
void restore(AudioUnit unit, CFPropertyListRef state) {
    AudioUnitSetProperty(unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &state,
                         sizeof state);
}

void roundTrip(AudioUnit from, AudioUnit to) {
    CFPropertyListRef state = nullptr;
    UInt32 size = sizeof state;
    if (AudioUnitGetProperty(from, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &state,
                             &size) == noErr &&
        state != nullptr) {
        // The reference that came back belongs to this function, so it is released once the other
        // unit has read it.
        restore(to, state);
        CFRelease(state);
    }
}

void setFormat(AudioUnit unit, Input& in) {
    // 0 to 8 channels, so zero is tried as well.
    const UInt32 channels = in.byte() % 9;
    const double rates[] = {44100.0, 48000.0, 8000.0, 192000.0, 1.0, 0.0};
    // Either a listed rate, including the extremes 1 and 0, or raw float bits, which can be
    // negative, infinite or NaN.
    const double rate = (in.byte() & 1) ? rates[in.byte() % 6] : double(in.value<float>());
    const CAStreamBasicDescription format(rate, channels,
                                          CAStreamBasicDescription::kPCMFormatFloat32, false);
    // Bound to the base type, so that sizeof below gives the size of the plain C structure a host
    // would pass.
    const AudioStreamBasicDescription& plain = format;
    const AudioUnitScope scope = (in.byte() & 1) ? kAudioUnitScope_Input : kAudioUnitScope_Output;
    AudioUnitSetProperty(unit, kAudioUnitProperty_StreamFormat, scope, 0, &plain, sizeof plain);
}

bool isPresetProperty(AudioUnitPropertyID id) {
    return id == kAudioUnitProperty_FactoryPresets || id == kAudioUnitProperty_PresentPreset;
}

// Both values hold references the caller releases: the list, or the preset's name.
void readPresetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                        AudioUnitElement element, UInt32 size) {
    CFArrayRef list = nullptr;
    AUPreset preset{0, nullptr};
    const bool isList = id == kAudioUnitProperty_FactoryPresets;
    // Never claims more room than the variable has; sizes that are too small go through for the
    // unit to judge.
    size = std::min<UInt32>(size, isList ? sizeof list : sizeof preset);
    if (AudioUnitGetProperty(unit, id, scope, element, isList ? static_cast<void*>(&list) : &preset,
                             &size) != noErr)
        return;
    if (list != nullptr) {
        for (CFIndex i = 0; i < CFArrayGetCount(list); ++i)
            if (static_cast<const AUPreset*>(CFArrayGetValueAtIndex(list, i))->presetName ==
                nullptr)
                __builtin_trap(); // a listed preset without a name
        CFRelease(list);
    }
    // At most one of the two variables is filled, and both start out null, so each release is
    // guarded by its own check.
    if (preset.presetName != nullptr)
        CFRelease(preset.presetName);
}

// The name is a pointer, so it comes from the host: none, or a string of its own.
void writePresentPreset(AudioUnit unit, AudioUnitScope scope, AudioUnitElement element, UInt32 size,
                        Input& in) {
    const uint8_t shape = in.byte();
    // An odd shape takes any 32-bit number. An even one gives -2 to 8, close to the numbers a host
    // would use: shape 6 gives 4 and, as its bit 1 is set, also a name.
    const SInt32 number = (shape & 1) ? in.value<SInt32>() : SInt32(shape % 11) - 2;
    CFStringRef name = (shape & 2) ? text("fuzzed name") : nullptr;
    const AUPreset preset{number, name};
    AudioUnitSetProperty(unit, kAudioUnitProperty_PresentPreset, scope, element, &preset,
                         std::min<UInt32>(size, sizeof preset));
    // Released straight after the call, so a unit that keeps the name needs a reference of its
    // own.
    if (name != nullptr)
        CFRelease(name);
}

void propertyCall(AudioUnit unit, Input& in) {
    const AudioUnitPropertyID ids[] = {0, 2, 3, 4, 8, 11, 12, 13, 14, 16, 20, 21, 22, 23, 29};
    const AudioUnitPropertyID presetIds[] = {kAudioUnitProperty_FactoryPresets,
                                             kAudioUnitProperty_PresentPreset};
    const uint8_t pick = in.byte();
    // Picks below 240 hit each of the 15 IDs equally often, 16 picks apiece. 240 to 243 go to the
    // preset properties, and the remaining 12 read an arbitrary ID. Pick 37 gives ids[7], which is
    // 13; pick 241 gives PresentPreset.
    const AudioUnitPropertyID id = pick < 240   ? ids[pick % 15]
                                   : pick < 244 ? presetIds[pick % 2]
                                                : in.value<AudioUnitPropertyID>();
    // Scopes 0 to 4 and elements 0 to 2 mix valid addresses with ones the unit has to refuse.
    const AudioUnitScope scope = in.byte() % 5;
    const AudioUnitElement element = in.byte() % 3;
    // Larger than the greatest size tried, 199, so the stated size never exceeds the real room.
    // Aligned because structures are read from and written to it.
    alignas(16) unsigned char buffer[512] = {};
    UInt32 size = in.byte() % 200;
    switch (in.byte() % 3) {
    case 0: {
        UInt32 infoSize = 0;
        Boolean writable = false;
        AudioUnitGetPropertyInfo(unit, id, scope, element, &infoSize, &writable);
        break;
    }
    case 1:
        // A saved state comes back as a reference that must be released, so it is read into a real
        // variable. With a size too small for a pointer, no read is made at all.
        if (id == kAudioUnitProperty_ClassInfo && size >= sizeof(CFPropertyListRef)) {
            CFPropertyListRef state = nullptr;
            size = sizeof state;
            if (AudioUnitGetProperty(unit, id, scope, element, &state, &size) == noErr &&
                state != nullptr)
                CFRelease(state);
        } else if (isPresetProperty(id)) {
            readPresetProperty(unit, id, scope, element, size);
        } else if (id != kAudioUnitProperty_ClassInfo) {
            AudioUnitGetProperty(unit, id, scope, element, buffer, &size);
        }
        break;
    default:
        // Writing: raw bytes for the plain-value properties only (pointers
        // to callbacks, property lists and names come from the host, not the input).
        if (id == kAudioUnitProperty_PresentPreset) {
            writePresentPreset(unit, scope, element, size, in);
        } else if (id != kAudioUnitProperty_ClassInfo &&
                   id != kAudioUnitProperty_SetRenderCallback &&
                   id != kAudioUnitProperty_MakeConnection) {
            for (UInt32 i = 0; i < size; ++i)
                buffer[i] = in.byte();
            if (id == kAudioUnitProperty_MaximumFramesPerSlice && size >= sizeof(UInt32)) {
                // Initialize allocates this many frames for every channel, as
                // hosts expect; billions of them only measure the machine.
                UInt32 frames = 0;
                std::memcpy(&frames, buffer, sizeof frames);
                // Limits the request to 65536 frames: 100000 becomes 34463, and 0xFFFFFFFF becomes
                // 0. memcpy moves the value because the buffer is only raw bytes.
                frames %= 65537;
                std::memcpy(buffer, &frames, sizeof frames);
            }
            AudioUnitSetProperty(unit, id, scope, element, buffer, size);
        }
        break;
    }
}

void render(AudioUnit unit, Source& source, Input& in, Float64& sampleTime) {
    // Gives 0 to 79 frames, or 500 to 579 about a quarter of the time. Zero frames and lengths
    // above a small slice limit are both reached.
    const UInt32 frames = in.byte() % 80 + ((in.byte() & 3) == 0 ? 500 : 0);
    // Overwrites up to 16 samples with raw float bits. The step of 97 spreads them out, at most up
    // to index 15 * 97 + 255 = 1710. The source is shared, so the changes stay for later renders
    // of either unit.
    for (size_t i = 0; i < 16; ++i)
        source.samples[(i * 97 + in.byte()) % source.samples.size()] = in.value<float>();
    UInt32 channels = 0;
    AudioStreamBasicDescription format{};
    UInt32 size = sizeof format;
    // Sizes the list by the unit's current output format; if the call fails, the count stays 0.
    if (AudioUnitGetProperty(unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0,
                             &format, &size) == noErr)
        channels = format.mChannelsPerFrame;
    // propertyCall can write a raw stream format, so a count from there is limited before anything
    // is allocated by it.
    if (channels > 8)
        return;
    // The list is a small header followed by its buffers. Two spare entries cover the header, and
    // also the one buffer that is part of the structure even when there are zero channels.
    std::vector<AudioBuffer> storage(channels + 2);
    auto* list = new (storage.data()) AudioBufferList{};
    list->mNumberBuffers = channels;
    // The extra sample keeps data() non-null for zero frames; a null pointer would ask the unit to
    // lend its own buffers instead.
    std::vector<std::vector<float>> buffers(channels, std::vector<float>(frames + 1));
    const bool unitBuffers = (in.byte() & 1) != 0;
    for (UInt32 c = 0; c < channels; ++c)
        list->mBuffers[c] = {1, frames * UInt32(sizeof(float)),
                             unitBuffers ? nullptr : buffers[c].data()};
    AudioUnitRenderActionFlags flags = 0;
    AudioTimeStamp timeStamp{};
    timeStamp.mSampleTime = sampleTime;
    timeStamp.mFlags = kAudioTimeStampSampleTimeValid;
    // Time moves on only after a successful render, so a refused one is followed by another at the
    // same sample time.
    if (AudioUnitRender(unit, &flags, &timeStamp, 0, frames, list) == noErr)
        sampleTime += frames;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AudioUnit units[2] = {nullptr, nullptr};
    for (AudioUnit& unit : units)
        if (OpenAComponent(sorvelComponent(), &unit) != noErr)
            return 0;
    Source source;
    // Both units pull from the one source, which is declared outside the loop and outlives them:
    // they are closed before the function returns.
    for (AudioUnit unit : units) {
        const AURenderCallbackStruct callback{provide, &source};
        AudioUnitSetProperty(unit, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0,
                             &callback, sizeof callback);
    }
    // Each unit has its own timeline, so renders of one leave no gap in the other's.
    Float64 sampleTimes[2] = {0.0, 0.0};
    Input in(data, size);
    // Ends when the input is used up, or after 200 operations, which bounds the time one long
    // input can take.
    for (int operations = 0; !in.empty() && operations < 200; ++operations) {
        const uint8_t which = in.byte();
        AudioUnit unit = units[which & 1];
        // Bit 0 chose the unit and the remaining bits choose the operation. For example, 23
        // restores a built state into units[1], because 11 % 11 is 0, while 21 gives 10 and
        // renders units[1].
        switch ((which >> 1) % 11) {
        case 0: {
            CFMutableDictionaryRef state = stateFrom(in);
            restore(unit, state);
            CFRelease(state);
            checkControlsFinite(unit);
            break;
        }
        case 1:
            // Saves from the chosen unit and restores into the other, so it is the other one that
            // gets checked.
            roundTrip(units[which & 1], units[(which & 1) ^ 1]);
            checkControlsFinite(units[(which & 1) ^ 1]);
            break;
        case 2:
            // IDs 0 to 9 run just past the eight controls, and the value is raw float bits.
            AudioUnitSetParameter(unit, in.byte() % 10, in.byte() % 4, in.byte() % 2,
                                  in.value<float>(), 0);
            break;
        case 3: {
            AudioUnitParameterValue value = 0.0f;
            AudioUnitGetParameter(unit, in.value<AudioUnitParameterID>(), in.byte() % 4,
                                  in.byte() % 2, &value);
            break;
        }
        case 4:
            propertyCall(unit, in);
            break;
        case 5:
            setFormat(unit, in);
            break;
        case 6:
            // Not tied to the current state, so a unit can be initialized twice in a row or
            // uninitialized before it ever was initialized.
            if (in.byte() & 1)
                AudioUnitInitialize(unit);
            else
                AudioUnitUninitialize(unit);
            break;
        case 7:
            AudioUnitReset(unit, in.byte() % 4, in.byte() % 2);
            break;
        case 8: {
            const UInt32 bypass = in.byte() & 1;
            AudioUnitSetProperty(unit, kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0,
                                 &bypass, sizeof bypass);
            break;
        }
        case 9: {
            // Either 4096 or a multiple of 8 from 0 to 2040, so the limit can fall below the
            // lengths that render asks for, even to zero.
            const UInt32 frames = in.byte() % 2 ? 4096 : in.byte() * 8u;
            AudioUnitSetProperty(unit, kAudioUnitProperty_MaximumFramesPerSlice,
                                 kAudioUnitScope_Global, 0, &frames, sizeof frames);
            break;
        }
        default:
            render(unit, source, in, sampleTimes[which & 1]);
            break;
        }
    }
    // Units are closed in whatever state the operations left them, so teardown is tested both with
    // and without a prior uninitialize.
    for (AudioUnit unit : units)
        CloseComponent(unit);
    return 0;
}
