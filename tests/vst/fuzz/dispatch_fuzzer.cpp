// Feeds one instance what a broken host or a damaged project file could:
// random dispatcher requests (always with a valid buffer), random chunks of
// random length, parameter calls with any index and value, and blocks of
// audio in between. The input is read as a sequence of such operations.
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

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return position_ >= size_; }
    uint8_t byte() { return position_ < size_ ? data_[position_++] : 0; }
    template <typename T> T value() {
        T result{};
        unsigned char bytes[sizeof(T)] = {};
        for (size_t i = 0; i < sizeof(T); ++i)
            bytes[i] = byte();
        std::memcpy(&result, bytes, sizeof(T));
        return result;
    }
    // Up to `limit` bytes of the rest of the input.
    std::vector<unsigned char> bytes(size_t count) {
        std::vector<unsigned char> out;
        while (out.size() < count && !empty())
            out.push_back(byte());
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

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
    const std::vector<unsigned char> content = in.bytes(in.byte());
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
    const std::vector<unsigned char> content = in.bytes(in.byte() % 48);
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AEffect* effect = VSTPluginMain(fuzzHost);
    if (effect == nullptr)
        return 0;
    Input in(data, size);
    int operations = 0;
    while (!in.empty() && effect != nullptr && operations++ < 256) {
        switch (in.byte() % 6) {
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
        default:
            processRandom(effect, in);
            break;
        }
    }
    if (effect != nullptr)
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    return 0;
}
