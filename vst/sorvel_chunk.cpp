// The saved state: the eight controls as little-endian 32-bit floats, 32
// bytes, no header. Byte order is spelled out so that a chunk saved by any
// build reads back in every other.
#include "vst/sorvel.h"

#include "platform/storage.h"
#include "product/parameters.h"

#include <cstdint>

namespace sorvel::vst {

namespace {

constexpr VstInt32 kChunkBytes = 4 * sorvel::kNumParameters;

void storeLittleEndian(unsigned char* to, float value) {
    uint32_t bits;
    __builtin_memcpy(&bits, &value, sizeof bits);
    for (int b = 0; b < 4; ++b)
        to[b] = static_cast<unsigned char>(bits >> (8 * b));
}

float loadLittleEndian(const unsigned char* from) {
    uint32_t bits = 0;
    for (int b = 0; b < 4; ++b)
        bits |= uint32_t(from[b]) << (8 * b);
    float value;
    __builtin_memcpy(&value, &bits, sizeof value);
    return value;
}

// Only the two comparisons; non-finite values never get here.
float clampToUnit(float value) {
    if (value < sorvel::kParameterMinimum)
        return sorvel::kParameterMinimum;
    if (value > sorvel::kParameterMaximum)
        return sorvel::kParameterMaximum;
    return value;
}

} // namespace

void Sorvel::releaseChunk() noexcept {
    sorvel::platform::releaseStorage(chunk);
    chunk = nullptr;
}

// The host reads the block after the call and never releases it; this
// object releases it at the next call or at close. Without memory for a new
// block the host is told the chunk is empty.
VstInt32 Sorvel::getChunk(void** data, bool) {
    releaseChunk();
    chunk = static_cast<unsigned char*>(sorvel::platform::allocateStorage(kChunkBytes));
    *data = chunk;
    if (chunk == nullptr)
        return 0;
    for (int i = 0; i < sorvel::kNumParameters; ++i)
        storeLittleEndian(chunk + 4 * i, controls[i].load(std::memory_order_relaxed));
    return kChunkBytes;
}

// A missing or short chunk is refused and leaves every control as it was:
// reading part of one would mix two states. So is a chunk holding a NaN or an
// infinity, which no saved state of this plug-in contains: it is damaged.
// Longer chunks give their first 32 bytes. Controls are written one after
// another, control 0 first.
VstInt32 Sorvel::setChunk(void* data, VstInt32 byteSize, bool) {
    if (data == nullptr || byteSize < kChunkBytes)
        return 0;
    const auto* bytes = static_cast<const unsigned char*>(data);
    float values[sorvel::kNumParameters];
    for (int i = 0; i < sorvel::kNumParameters; ++i) {
        values[i] = loadLittleEndian(bytes + 4 * i);
        if (!sorvel::isFiniteControl(values[i]))
            return 0;
    }
    for (int i = 0; i < sorvel::kNumParameters; ++i)
        controls[i].store(clampToUnit(values[i]), std::memory_order_relaxed);
    return 0;
}

} // namespace sorvel::vst
