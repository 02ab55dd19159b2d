// A recorder that stops before it finishes a WAV (a crash, a full disk, a
// pulled cable) leaves its data chunk declaring 0 bytes while the frames
// follow it to the end of the file. libsndfile reads such a file as empty;
// this finds where its audio starts, so it can be read as what it holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sorvel::cli {

struct UnfinishedWav {
    int64_t dataOffset; // where the first frame starts
    int64_t heldBytes;  // from there to the end of the file
};

// The audio of a RIFF WAV file at `path` whose data chunk declares 0 bytes
// but is followed by some; nothing for any other file.
std::optional<UnfinishedWav> findUnfinishedWav(const std::string& path);

} // namespace sorvel::cli
