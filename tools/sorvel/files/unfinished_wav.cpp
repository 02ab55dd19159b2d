/*
 * Walks the chunks of a RIFF WAVE file from byte 12 until it meets the data chunk, and reports the
 * bytes after that chunk's header only if it declares a size of 0. A read that fails or comes up
 * short, or a different signature, ends the search with no result.
 */
#include "tools/sorvel/files/unfinished_wav.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace sorvel::cli {
namespace {

// Chunks before the data chunk are few (format, fact, lists); a file with
// more is no recorder's.
constexpr int kMostChunks = 64;

// Each byte is widened before its shift, so a top byte of 0x80 or more does not reach the sign bit
// of an int.
uint32_t littleEndian32(const unsigned char* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

} // namespace

std::optional<UnfinishedWav> findUnfinishedWav(const std::string& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               std::fclose);
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
        return std::nullopt;
    const long fileSize = std::ftell(file.get());
    unsigned char riff[12];
    if (fileSize < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0 ||
        std::fread(riff, 1, sizeof riff, file.get()) != sizeof riff ||
        std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return std::nullopt;
    long position = sizeof riff;
    for (int chunk = 0; chunk < kMostChunks; ++chunk) {
        unsigned char header[8];
        if (std::fseek(file.get(), position, SEEK_SET) != 0 ||
            std::fread(header, 1, sizeof header, file.get()) != sizeof header)
            return std::nullopt;
        const uint32_t size = littleEndian32(header + 4);
        position += long(sizeof header);
        if (std::memcmp(header, "data", 4) == 0) {
            // With a 16-byte format chunk the position goes 12, 20, 36, 44; a file of 1044 bytes
            // then gives offset 44 and 1000 held bytes.
            if (size != 0 || fileSize <= position)
                return std::nullopt;
            return UnfinishedWav{position, fileSize - position};
        }
        // The pad byte is not part of the declared size: a chunk of 5 bytes moves the position by
        // 6.
        position += long(size) + long(size & 1); // chunks are padded to even sizes
    }
    return std::nullopt;
}

} // namespace sorvel::cli
