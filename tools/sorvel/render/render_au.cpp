// `sorvel render --au`: runs a file through the Audio Unit the way a host
// does, only through SorvelEntry and Component Manager call records.
#include "au/sorvel_entry.h"
#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/files/audio_file.h"
#include "tools/sorvel/files/audio_reader.h"
#include "tools/sorvel/render/backends.h"
#include "tools/sorvel/render/render_progress.h"
#include "tools/sorvel/render/seeding.h"
#include "tools/sorvel/render/usable_settings.h"

#include "au/kit/AudioUnit/AudioUnit.h"
#include "au/kit/CAStreamBasicDescription.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace sorvel::cli {
namespace {

// What a status means, in the words of the Audio Unit and Component Manager
// error names.
std::string statusMeaning(OSStatus status) {
    struct Meaning {
        OSStatus status;
        const char* name;
        const char* text;
    };
    static const Meaning kMeanings[] = {
        {kAudioUnitErr_InvalidProperty, "kAudioUnitErr_InvalidProperty", "no such property"},
        {kAudioUnitErr_InvalidParameter, "kAudioUnitErr_InvalidParameter", "no such parameter"},
        {kAudioUnitErr_InvalidElement, "kAudioUnitErr_InvalidElement", "no such element"},
        {kAudioUnitErr_NoConnection, "kAudioUnitErr_NoConnection", "no input connected"},
        {kAudioUnitErr_FailedInitialization, "kAudioUnitErr_FailedInitialization",
         "initialization failed"},
        {kAudioUnitErr_TooManyFramesToProcess, "kAudioUnitErr_TooManyFramesToProcess",
         "more frames than the maximum frames per slice"},
        {kAudioUnitErr_FormatNotSupported, "kAudioUnitErr_FormatNotSupported",
         "stream format not supported"},
        {kAudioUnitErr_Uninitialized, "kAudioUnitErr_Uninitialized", "unit not initialized"},
        {kAudioUnitErr_InvalidScope, "kAudioUnitErr_InvalidScope", "no such scope"},
        {kAudioUnitErr_PropertyNotWritable, "kAudioUnitErr_PropertyNotWritable",
         "property not writable"},
        {kAudioUnitErr_CannotDoInCurrentContext, "kAudioUnitErr_CannotDoInCurrentContext",
         "not possible now"},
        {kAudioUnitErr_InvalidPropertyValue, "kAudioUnitErr_InvalidPropertyValue",
         "invalid property value"},
        {kAudioUnitErr_PropertyNotInUse, "kAudioUnitErr_PropertyNotInUse", "property not in use"},
        {kAudioUnitErr_Initialized, "kAudioUnitErr_Initialized", "unit already initialized"},
        {paramErr, "paramErr", "invalid argument"},
        {memFullErr, "memFullErr", "out of memory"},
        {badComponentSelector, "badComponentSelector", "request not supported"},
    };
    for (const Meaning& m : kMeanings)
        if (m.status == status)
            return std::string(m.text) + " (" + m.name + ", " + std::to_string(status) + ")";
    return "status " + std::to_string(status);
}

void check(OSStatus status, const std::string& what) {
    if (status != noErr)
        throw CommandError("Audio Unit: " + what + " failed: " + statusMeaning(status));
}

// One block's channel buffers; the render callback hands them to the unit.
struct BlockBuffers {
    // Each channel holds blockSize floats from before the unit is initialized to the end of the
    // render. The vectors must not be resized meanwhile, because provideInput and the buffer list
    // hand out their data pointers.
    std::vector<std::vector<float>> channels;
};

// Runs when the unit pulls its input; refCon is the BlockBuffers registered with the callback. It
// lends the unit pointers to samples already loaded and copies nothing, so the block must be
// filled before AudioUnitRender is called. frames must not exceed blockSize, which is also the
// slice limit given to the unit and the most the render loop asks for.
OSStatus provideInput(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32,
                      UInt32 frames, AudioBufferList* ioData) {
    auto* block = static_cast<BlockBuffers*>(refCon);
    // One buffer per channel is expected; a larger count would index past channels.
    if (ioData->mNumberBuffers != block->channels.size())
        return paramErr;
    for (UInt32 c = 0; c < ioData->mNumberBuffers; ++c) {
        ioData->mBuffers[c].mNumberChannels = 1;
        ioData->mBuffers[c].mDataByteSize = frames * UInt32(sizeof(float));
        ioData->mBuffers[c].mData = block->channels[c].data();
    }
    return noErr;
}

// An opened instance, closed (and uninitialized first) on every way out.
class OpenedUnit {
public:
    OpenedUnit() {
        const ComponentDescription description = au::sorvelComponentDescription();
        component_ = RegisterComponent(&description, SorvelEntry);
        const OSStatus status = OpenAComponent(component_, &unit_);
        if (status != noErr) {
            // A constructor that throws gets no destructor call, so the registration is undone
            // here before check throws.
            UnregisterComponent(component_);
            check(status, "open");
        }
    }
    // Undoes the steps in reverse: uninitialize, close, unregister. Statuses are ignored, since
    // throwing from a destructor would end the program.
    ~OpenedUnit() {
        if (initialized_)
            AudioUnitUninitialize(unit_);
        CloseComponent(unit_);
        UnregisterComponent(component_);
    }
    OpenedUnit(const OpenedUnit&) = delete;
    OpenedUnit& operator=(const OpenedUnit&) = delete;

    AudioUnit get() const { return unit_; }
    void initialize() {
        check(AudioUnitInitialize(unit_), "initialize");
        initialized_ = true;
    }
    void uninitialize() {
        // Cleared first: if the call fails and check throws, the destructor then does not
        // uninitialize a second time.
        initialized_ = false;
        check(AudioUnitUninitialize(unit_), "uninitialize");
    }

private:
    Component component_ = nullptr;
    AudioUnit unit_ = nullptr;
    bool initialized_ = false;
};

// The size passed is that of T, so T has to be the exact type the property expects, not a class
// derived from it. The property is set on element 0 of the scope.
template <typename T>
void setProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope, const T& value,
                 const std::string& what) {
    check(AudioUnitSetProperty(unit, id, scope, 0, &value, UInt32(sizeof value)), what);
}

// Finds each name among the parameters the unit lists, as a host's
// automation lane would, and sets it on the global scope.
void applySettings(AudioUnit unit, const std::vector<NamedControlChange>& settings) {
    // The first call passes no buffer and yields only the size in bytes; the second fills the
    // list. With 4-byte IDs, 32 bytes mean 8 parameters.
    UInt32 size = 0;
    check(AudioUnitGetProperty(unit, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0,
                               nullptr, &size),
          "parameter list size");
    std::vector<AudioUnitParameterID> ids(size / sizeof(AudioUnitParameterID));
    check(AudioUnitGetProperty(unit, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0,
                               ids.data(), &size),
          "parameter list");
    // Runs parallel to ids: the name at a position belongs to the ID at the same position, which
    // the lookup below relies on.
    std::vector<std::string> names;
    for (const AudioUnitParameterID id : ids) {
        AudioUnitParameterInfo info{};
        UInt32 infoSize = sizeof info;
        check(AudioUnitGetProperty(unit, kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global,
                                   id, &info, &infoSize),
              "parameter info");
        names.emplace_back(info.name);
    }
    for (const NamedControlChange& setting : settings) {
        const auto found = std::find(names.begin(), names.end(), setting.control);
        if (found == names.end()) {
            std::string known;
            for (const std::string& name : names)
                known += (known.empty() ? "" : ", ") + name;
            throw CommandError("unknown control '" + setting.control + "' (" + known + ")");
        }
        const AudioUnitParameterID id = ids[size_t(found - names.begin())];
        check(AudioUnitSetParameter(unit, id, kAudioUnitScope_Global, 0, setting.value, 0),
              "set " + setting.control);
    }
}

// AudioBufferList is variable length; AudioBuffer-sized slots keep it aligned.
std::vector<AudioBuffer> bufferListStorage(UInt32 buffers) {
    // Rounded up to whole slots: with an 8-byte list header and 16-byte buffers, two channels need
    // 40 bytes, and (40 + 15) / 16 gives 3 slots.
    const size_t bytes = offsetof(AudioBufferList, mBuffers) + buffers * sizeof(AudioBuffer);
    return std::vector<AudioBuffer>((bytes + sizeof(AudioBuffer) - 1) / sizeof(AudioBuffer));
}

} // namespace

// The formats, slice size and callback are set before initialize, the controls after it. Then each
// block is read, split into channels, rendered, interleaved again and written. The writer is
// created only once the unit has accepted the settings, so a wrong control name fails before that.
void renderWithAudioUnit(const RenderRequest& request) {
    checkDistinctPaths(request.inputPath, request.outputPath);
    AudioReader input(request.inputPath);
    refuseUnusableSettings(request.settings, {}, input.sampleRate());
    const auto channels = UInt32(input.channels());
    const int64_t length = input.frames();
    // Buffers and the unit's own are sized for no more frames than the input has.
    const auto blockSize = UInt32(std::clamp<int64_t>(length, 1, request.blockSize));

    OpenedUnit unit;
    // False means not interleaved, so each buffer carries one channel.
    const CAStreamBasicDescription format(double(input.sampleRate()), channels,
                                          CAStreamBasicDescription::kPCMFormatFloat32, false);
    // Bound to the base type so that setProperty deduces AudioStreamBasicDescription and passes
    // its size.
    const AudioStreamBasicDescription& plainFormat = format;
    setProperty(unit.get(), kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, plainFormat,
                "input stream format");
    setProperty(unit.get(), kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, plainFormat,
                "output stream format");
    setProperty(unit.get(), kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global,
                blockSize, "maximum frames per slice");
    BlockBuffers block;
    block.channels.assign(channels, std::vector<float>(blockSize));
    const AURenderCallbackStruct callback{provideInput, &block};
    setProperty(unit.get(), kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, callback,
                "render callback");
    // Seeding comes right before initialize and its hold is released right after, so initialize
    // runs wholly within it.
    auto seeding = seedRandomness(request.srandSeed);
    unit.initialize();
    seeding.unlock();
    applySettings(unit.get(), request.settings);

    AudioWriter writer(request.outputPath, input.channels(), input.sampleRate(),
                       SampleFormat::Float32, length, request.force, request.format);
    RenderProgress progress(request, length);
    std::vector<AudioBuffer> listStorage = bufferListStorage(channels);
    // Builds the list inside the storage, which must outlive it; the list owns nothing and needs
    // no destructor call.
    auto* list = new (listStorage.data()) AudioBufferList{};
    std::vector<float> interleaved(size_t(blockSize) * channels);
    AudioTimeStamp timeStamp{};
    // Tells the unit that mSampleTime is the only field to read.
    timeStamp.mFlags = kAudioTimeStampSampleTimeValid;
    // The last block may be shorter: 1000 frames in blocks of 512 give 512 and 488. An empty input
    // skips the loop and still commits.
    for (int64_t start = 0; start < length; start += blockSize) {
        const auto frames = UInt32(std::min<int64_t>(blockSize, length - start));
        input.read(interleaved.data(), frames);
        list->mNumberBuffers = channels;
        // Sample c of frame i sits at i * channels + c: in stereo, frame 3 of channel 1 is at 7.
        for (UInt32 c = 0; c < channels; ++c) {
            for (UInt32 i = 0; i < frames; ++i)
                block.channels[c][i] = interleaved[size_t(i) * channels + c];
            // In place: the unit renders into the very buffers it reads.
            list->mBuffers[c] = {1, frames * UInt32(sizeof(float)), block.channels[c].data()};
        }
        // Passed in and out, so it starts from 0 in each block.
        AudioUnitRenderActionFlags flags = 0;
        timeStamp.mSampleTime = double(start);
        check(AudioUnitRender(unit.get(), &flags, &timeStamp, 0, frames, list), "render");
        for (UInt32 c = 0; c < channels; ++c) {
            // Read through the list and not from block, because a unit may point mData at a buffer
            // of its own.
            const auto* rendered = static_cast<const float*>(list->mBuffers[c].mData);
            for (UInt32 i = 0; i < frames; ++i)
                interleaved[size_t(i) * channels + c] = rendered[i];
        }
        writer.write(interleaved.data(), frames);
        progress.update(start + frames);
    }
    // Done by hand although the destructor would do it, so that a failure is reported, and before
    // commit, so that such a failure keeps the output from being committed.
    unit.uninitialize();
    writer.commit();
}

} // namespace sorvel::cli
