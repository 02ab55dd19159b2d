#include "vst/kit/audio_effect.h"

#include "platform/float_to_text.h"
#include "platform/storage.h"
#include "vst/kit/entry_attributes.h"

static_assert(sorvel::platform::kFloatTextChars == kVstMaxParamStrLen,
              "a parameter's display text fills the VST text field");

namespace {

constexpr float kDefaultSampleRate = 44100.0f;
constexpr VstInt32 kDefaultBlockSize = 1024;
constexpr VstInt32 kDefaultUniqueId = SORVEL_VST_FOURCC('N', 'o', 'E', 'f');
constexpr VstInt32 kDefaultVersion = 1;

AudioEffect* effectOf(AEffect* effect) {
    return static_cast<AudioEffect*>(effect->object);
}

// The record's entry points. Each forwards to the object behind the record.

// Any host thread, one request at a time per instance; after effClose the
// record is gone.
SORVEL_PLUGIN_ENTRY VstIntPtr SORVEL_VST_CALLBACK dispatchEffect(AEffect* effect, VstInt32 opcode,
                                                                 VstInt32 index, VstIntPtr value,
                                                                 void* ptr, float opt) {
    return effectOf(effect)->dispatcher(opcode, index, value, ptr, opt);
}

// Audio thread. The accumulating form was dropped from VST 2.4; a host still
// calling it gets its buffers left as they were.
SORVEL_PLUGIN_ENTRY void SORVEL_VST_CALLBACK processAccumulating(AEffect*, float**, float**,
                                                                 VstInt32) {}

// Audio thread.
SORVEL_PLUGIN_ENTRY void SORVEL_VST_CALLBACK processSingle(AEffect* effect, float** inputs,
                                                           float** outputs, VstInt32 frames) {
    effectOf(effect)->processReplacing(inputs, outputs, frames);
}

// Audio thread.
SORVEL_PLUGIN_ENTRY void SORVEL_VST_CALLBACK processDouble(AEffect* effect, double** inputs,
                                                           double** outputs, VstInt32 frames) {
    effectOf(effect)->processDoubleReplacing(inputs, outputs, frames);
}

// Any thread, also while the audio thread processes a block.
SORVEL_PLUGIN_ENTRY void SORVEL_VST_CALLBACK setParameterEntry(AEffect* effect, VstInt32 index,
                                                               float value) {
    effectOf(effect)->setParameter(index, value);
}

// Any thread, also while the audio thread processes a block.
SORVEL_PLUGIN_ENTRY float SORVEL_VST_CALLBACK getParameterEntry(AEffect* effect, VstInt32 index) {
    return effectOf(effect)->getParameter(index);
}

// A chunk size arrives as a pointer-sized integer; anything beyond the
// 32-bit range is at least as long as any chunk this kit reads.
VstInt32 chunkByteCount(VstIntPtr value) {
    if (value < 0)
        return 0;
    if (value > VstIntPtr(0x7fffffff))
        return 0x7fffffff;
    return VstInt32(value);
}

} // namespace

AudioEffect::AudioEffect(audioMasterCallback master, VstInt32 programs, VstInt32 params)
    : audioMaster(master), sampleRate(kDefaultSampleRate), blockSize(kDefaultBlockSize),
      numPrograms(programs), numParams(params), curProgram(0), cEffect() {
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEffect;
    cEffect.process = processAccumulating;
    cEffect.setParameter = setParameterEntry;
    cEffect.getParameter = getParameterEntry;
    cEffect.numPrograms = programs;
    cEffect.numParams = params;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.flags = effFlagsCanReplacing;
    cEffect.initialDelay = 0;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.uniqueID = kDefaultUniqueId;
    cEffect.version = kDefaultVersion;
    cEffect.processReplacing = processSingle;
    cEffect.processDoubleReplacing = processDouble;
}

AudioEffect::~AudioEffect() = default;

void* AudioEffect::operator new(std::size_t size) noexcept {
    return sorvel::platform::allocateStorage(size);
}

void AudioEffect::operator delete(void* storage) noexcept {
    sorvel::platform::releaseStorage(storage);
}

VstInt32 AudioEffect::getChunk(void**, bool) {
    return 0;
}

VstInt32 AudioEffect::setChunk(void*, VstInt32, bool) {
    return 0;
}

void AudioEffect::float2string(float value, char* text, VstInt32 maxLen) {
    sorvel::platform::floatToText(value, text, maxLen);
}

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                float opt) {
    return audioMaster != nullptr ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

void AudioEffect::setFlag(VstInt32 flag, bool state) {
    if (state)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}

// Requests whose buffer is null are answered 0 without a call: the
// operations write into the buffer unconditionally.
VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                  float opt) {
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        delete this;
        return 1;
    case effSetProgram:
        if (value >= 0 && value < numPrograms)
            setProgram(VstInt32(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (text != nullptr)
            setProgramName(text);
        return 0;
    case effGetProgramName:
        if (text != nullptr)
            getProgramName(text);
        return 0;
    case effGetParamLabel:
        if (text != nullptr)
            getParameterLabel(index, text);
        return 0;
    case effGetParamDisplay:
        if (text != nullptr)
            getParameterDisplay(index, text);
        return 0;
    case effGetParamName:
        if (text != nullptr)
            getParameterName(index, text);
        return 0;
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(VstInt32(value));
        return 0;
    case effMainsChanged:
        if (value == 0)
            suspend();
        else
            resume();
        return 0;
    case effGetChunk:
        if (ptr == nullptr)
            return 0;
        return getChunk(static_cast<void**>(ptr), index != 0);
    case effSetChunk:
        return setChunk(ptr, chunkByteCount(value), index != 0);
    default:
        return 0; // no editor, no VU meter, nothing else of the 1.0 interface
    }
}
