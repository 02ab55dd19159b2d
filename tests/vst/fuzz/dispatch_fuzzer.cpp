// Feeds up to four instances what a broken host or a damaged project file
// could: random dispatcher requests (always with a valid buffer), random
// chunks of random length and chunks taken from one instance given to
// another, parameter calls with any index and value, sample-rate, block-size
// and suspend/resume changes between blocks, and blocks of audio (in place,
// crossed, of any length) interleaved with all of it. The input is read as a
// sequence of such operations. Whatever happens, every control stays finite.
#include "tests/support/fuzz_input.h"
#include "vst/kit/aeffect.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" AEffect* VSTPluginMain(audioMasterCallback audioMaster);

namespace {

VstIntPtr fuzzHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

using Input = sorvel::test::FuzzInput;

// Buffer large enough for anything a request may write or read.
constexpr size_t kBufferBytes = 1024;

void dispatchRandom(AEffect*& effect, Input& in) {
    const uint8_t selector = in.byte();
    // Mostly the defined opcodes, sometimes anything at all.
    const VstInt32 opcode = selector < 240 ? VstInt32(selector % 80) : in.value<VstInt32>();
    const VstInt32 index = (in.byte() & 1) != 0 ? VstInt32(in.byte()) - 16 : in.value<VstInt32>();
    const VstIntPtr value =
        (in.byte() & 1) != 0 ? VstIntPtr(in.byte()) - 16 : in.value<VstIntPtr>();
    const float opt = in.value<float>();
    alignas(16) unsigned char buffer[kBufferBytes];
    const std::vector<unsigned char> content = in.bytesUpTo(in.byte());
    std::memset(buffer, 0, sizeof buffer);
    if (!content.empty())
        std::memcpy(buffer, content.data(), content.size());
    buffer[kBufferBytes - 1] = 0; // texts from a host are terminated
    if (opcode == effClose) {
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        effect = VSTPluginMain(fuzzHost);
        return;
    }
    effect->dispatcher(effect, opcode, index, value, buffer, opt);
}

void setRandomChunk(AEffect* effect, Input& in) {
    const std::vector<unsigned char> content = in.bytesUpTo(in.byte() % 48);
    // Exactly as long as announced, so a read past it is caught.
    std::vector<unsigned char> chunk(content);
    effect->dispatcher(effect, effSetChunk, in.byte() & 1, VstIntPtr(chunk.size()),
                       chunk.empty() ? nullptr : chunk.data(), 0.0f);
}

void readChunk(AEffect* effect, Input& in) {
    void* data = nullptr;
    const VstIntPtr size = effect->dispatcher(effect, effGetChunk, in.byte() & 1, 0, &data, 0.0f);
    if (data != nullptr && size > 0) {
        volatile unsigned sum = 0;
        for (VstIntPtr i = 0; i < size; ++i)
            sum = sum + static_cast<unsigned char*>(data)[i];
    }
}

void processRandom(AEffect* effect, Input& in) {
    const int frames = in.byte() % 65;
    const bool wide = (in.byte() & 1) != 0;
    if (wide) {
        std::vector<double> l(frames), r(frames), ol(frames), orr(frames);
        for (int i = 0; i < frames; ++i) {
            l[i] = double(in.value<float>());
            r[i] = double(in.value<int16_t>()) / 32768.0;
        }
        double* inputs[2] = {l.data(), r.data()};
        double* outputs[2] = {ol.data(), orr.data()};
        effect->processDoubleReplacing(effect, inputs, outputs, frames);
    } else {
        std::vector<float> l(frames), r(frames), ol(frames), orr(frames);
        for (int i = 0; i < frames; ++i) {
            l[i] = in.value<float>();
            r[i] = float(in.value<int16_t>()) / 32768.0f;
        }
        float* inputs[2] = {l.data(), r.data()};
        float* outputs[2] = {ol.data(), orr.data()};
        effect->processReplacing(effect, inputs, outputs, frames);
    }
}

void checkControlsFinite(AEffect* effect) {
    for (VstInt32 i = 0; i < 8; ++i) {
        const float value = effect->getParameter(effect, i);
        if (!(value - value == 0.0f))
            __builtin_trap(); // a NaN or infinity reached the controls
    }
}

// A chunk read from one instance, given to another (a host copying a preset).
void copyChunk(AEffect* from, AEffect* to, Input& in) {
    void* data = nullptr;
    const VstIntPtr size = from->dispatcher(from, effGetChunk, in.byte() & 1, 0, &data, 0.0f);
    if (data == nullptr || size <= 0)
        return;
    std::vector<unsigned char> copy(static_cast<unsigned char*>(data),
                                    static_cast<unsigned char*>(data) + size);
    if (in.byte() & 1) // damage one byte, as a corrupted project would
        copy[in.byte() % copy.size()] ^= in.byte();
    to->dispatcher(to, effSetChunk, in.byte() & 1, VstIntPtr(copy.size()), copy.data(), 0.0f);
}

void changeStreamSettings(AEffect* effect, Input& in) {
    const float rates[] = {44100.0f, 48000.0f, 96000.0f, 8000.0f, 192000.0f, 22050.0f};
    switch (in.byte() % 4) {
    case 0:
        effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr,
                           (in.byte() & 1) ? rates[in.byte() % 6] : in.value<float>());
        break;
    case 1:
        effect->dispatcher(effect, effSetBlockSize, 0, VstIntPtr(in.value<int16_t>()), nullptr,
                           0.0f);
        break;
    case 2:
        effect->dispatcher(effect, effMainsChanged, 0, in.byte() & 1, nullptr, 0.0f);
        break;
    default:
        effect->dispatcher(effect, effSetProcessPrecision, 0, in.byte() & 1, nullptr, 0.0f);
        break;
    }
}

// Blocks whose buffers a host shares: in place, or left and right crossed.
void processShared(AEffect* effect, Input& in) {
    const int frames = in.byte() % 300 - 8; // negative counts too
    const size_t length = frames > 0 ? size_t(frames) : 1;
    std::vector<float> left(length), right(length);
    for (size_t i = 0; i < length; ++i) {
        left[i] = float(in.value<int8_t>()) / 64.0f;
        right[i] = (i % 7 == 0) ? in.value<float>() : left[i] * 0.5f;
    }
    float* inputs[2] = {left.data(), right.data()};
    float* crossed[2] = {right.data(), left.data()};
    effect->processReplacing(effect, inputs, (in.byte() & 1) ? inputs : crossed, frames);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int kInstances = 4;
    AEffect* effects[kInstances] = {};
    effects[0] = VSTPluginMain(fuzzHost);
    if (effects[0] == nullptr)
        return 0;
    Input in(data, size);
    int operations = 0;
    while (!in.empty() && operations++ < 256) {
        const uint8_t which = in.byte();
        AEffect*& effect = effects[which % kInstances];
        if (effect == nullptr) {
            effect = VSTPluginMain(fuzzHost); // instances come and go
            if (effect == nullptr)
                break;
        }
        switch ((which / kInstances) % 10) {
        case 0:
            dispatchRandom(effect, in);
            break;
        case 1:
            setRandomChunk(effect, in);
            break;
        case 2:
            readChunk(effect, in);
            break;
        case 3: {
            const VstInt32 index =
                (in.byte() & 1) != 0 ? VstInt32(in.byte() % 12) - 2 : in.value<VstInt32>();
            effect->setParameter(effect, index, in.value<float>());
            break;
        }
        case 4:
            (void)effect->getParameter(effect, in.value<VstInt32>());
            break;
        case 5: {
            AEffect* other = effects[in.byte() % kInstances];
            copyChunk(effect, other != nullptr ? other : effect, in);
            break;
        }
        case 6:
            changeStreamSettings(effect, in);
            break;
        case 7:
            processShared(effect, in);
            break;
        case 8:
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
            effect = nullptr;
            continue;
        default:
            processRandom(effect, in);
            break;
        }
        if (effect != nullptr)
            checkControlsFinite(effect);
    }
    for (AEffect* effect : effects)
        if (effect != nullptr)
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    return 0;
}
