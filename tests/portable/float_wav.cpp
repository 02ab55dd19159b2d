/*
 * Reads a whole WAV file into memory and walks its chunks until it has the samples. The format
 * chunk must come first, because its bit width decides how the data chunk is split. Samples of
 * both widths end up as doubles in file order, and reading stops at the first data chunk. Input it
 * does not accept ends in an exception, not in a partial result.
 */
#include "tests/portable/float_wav.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace sorvel::test {
namespace {

constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xfffe;

// Goes from the highest byte down, so the bytes 44 ac 00 00 give 0xac44 = 44100. The checked at()
// throws if a field runs past the end of the file.
uint32_t littleEndian(const std::vector<unsigned char>& bytes, size_t at, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | bytes.at(at + size_t(i));
    return value;
}

} // namespace

FloatWav readFloatWav(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened yields no bytes and is refused by the size check below.
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        throw std::runtime_error(path + ": not a WAV file");
    FloatWav wav;
    int bits = 0;
    // Starts after the 12-byte RIFF header; each chunk needs at least its 8 bytes of name and
    // size.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const size_t size = littleEndian(bytes, at + 4, 4);
        const size_t body = at + 8;
        if (body + size > bytes.size())
            throw std::runtime_error(path + ": truncated chunk");
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0) {
            uint32_t format = littleEndian(bytes, body, 2);
            wav.channels = int(littleEndian(bytes, body + 2, 2));
            wav.sampleRate = int(littleEndian(bytes, body + 4, 4));
            bits = int(littleEndian(bytes, body + 14, 2));
            if (format == kFormatExtensible)
                format = littleEndian(bytes, body + 24, 2); // the subformat's first word
            if (format != kFormatFloat || (bits != 32 && bits != 64))
                throw std::runtime_error(path + ": not 32- or 64-bit float samples");
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            // Still 0 only if no format chunk has been read.
            if (bits == 0)
                throw std::runtime_error(path + ": data before format");
            const size_t width = size_t(bits / 8);
            // Bytes at the end that do not fill a whole sample are left out.
            for (size_t s = body; s + width <= body + size; s += width) {
                if (width == 4) {
                    const uint32_t word = littleEndian(bytes, s, 4);
                    float value;
                    std::memcpy(&value, &word, sizeof value);
                    wav.interleaved.push_back(value);
                } else {
                    // The low word comes first. The high one is widened before the shift, as
                    // shifting a 32-bit value by 32 is undefined.
                    const uint64_t word =
                        littleEndian(bytes, s, 4) | uint64_t(littleEndian(bytes, s + 4, 4)) << 32;
                    double value;
                    std::memcpy(&value, &word, sizeof value);
                    wav.interleaved.push_back(value);
                }
            }
            return wav;
        }
        // Chunks are padded to an even length that the size field does not count: 5 bytes at
        // offset 12 put the next chunk at 26.
        at = body + size + (size & 1u);
    }
    throw std::runtime_error(path + ": no data chunk");
}

} // namespace sorvel::test
