/*
 * Builds the fixed start of a float WAV stream in memory, field by field, up to the point where
 * the first sample follows.
 */
#include "tools/sorvel/files/wav_stream_header.h"

#include <cstdint>

namespace sorvel::cli {
namespace {

constexpr uint32_t kUnknownSize = 0xFFFFFFFFu;
constexpr uint16_t kIeeeFloat = 3;

// Writes the low `bytes` bytes of `value`, lowest first, whatever the machine's own byte order: 18
// in 4 bytes becomes 12 00 00 00 in hexadecimal.
void append(std::string& header, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        header += char((value >> (8 * i)) & 0xFFu);
}

} // namespace

std::string unknownLengthWavHeader(int channels, int sampleRate, int bytesPerSample) {
    // Bytes in one frame: 2 channels of 4 bytes give 8, and at 48000 Hz a byte rate of 384000.
    const auto blockAlign = uint32_t(channels) * uint32_t(bytesPerSample);
    std::string header = "RIFF";
    append(header, kUnknownSize, 4);
    header += "WAVEfmt ";
    append(header, 18, 4); // a float format carries its extension size, here 0
    append(header, kIeeeFloat, 2);
    append(header, uint32_t(channels), 2);
    append(header, uint32_t(sampleRate), 4);
    append(header, uint32_t(sampleRate) * blockAlign, 4);
    append(header, blockAlign, 2);
    append(header, uint32_t(bytesPerSample) * 8, 2);
    append(header, 0, 2);
    header += "data";
    append(header, kUnknownSize, 4);
    return header;
}

} // namespace sorvel::cli
