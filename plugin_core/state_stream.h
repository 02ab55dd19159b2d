// The state chunk through a host's byte stream, which may move fewer bytes
// than asked at each call. The callers wrap their format's stream calls.
#pragma once

#include "plugin_core/state_chunk.h"

#include <cstdint>

namespace sorvel::plugin_core {

// `write(bytes, count)` gives the number of bytes it took, 0 or less on a
// failure. True when the whole chunk went out. The chunk is the caller's
// copy: some formats' streams take their buffer as writable.
template <typename Write>
bool writeStateChunk(Write write, unsigned char (&chunk)[kStateChunkBytes]) noexcept {
    int64_t written = 0;
    while (written < kStateChunkBytes) {
        const int64_t moved = write(chunk + written, kStateChunkBytes - written);
        if (moved <= 0 || moved > kStateChunkBytes - written)
            return false;
        written += moved;
    }
    return true;
}

// `read(bytes, count)` gives the number of bytes it moved, 0 at the end of
// the stream, or a negative number on a failure. True when the stream held
// exactly one chunk; anything else leaves `chunk` as it was.
template <typename Read>
bool readStateChunk(Read read, unsigned char (&chunk)[kStateChunkBytes]) noexcept {
    // One byte more than a chunk, to tell a longer stream from an exact one.
    constexpr int64_t kCapacity = kStateChunkBytes + 1;
    unsigned char bytes[kCapacity] = {};
    int64_t total = 0;
    while (total < kCapacity) {
        const int64_t moved = read(bytes + total, kCapacity - total);
        if (moved == 0)
            break;
        if (moved < 0 || moved > kCapacity - total)
            return false;
        total += moved;
    }
    if (total != kStateChunkBytes)
        return false;
    for (int i = 0; i < kStateChunkBytes; ++i)
        chunk[i] = bytes[i];
    return true;
}

} // namespace sorvel::plugin_core
