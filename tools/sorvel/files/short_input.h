// libsndfile reads a file that is shorter than its header declares as far as
// it goes and says so only in its log. This finds that in the log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sorvel::cli {

struct ShortInput {
    uint64_t missingBytes;       // what the header declares beyond the end of the file
    int64_t declaredFrames = -1; // -1 when the frame size is not fixed
};

// `log` is libsndfile's log for the opened file, `frames` what it will read,
// `frameBytes` the size of one frame in the file (0 if not fixed).
std::optional<ShortInput> findShortInput(const std::string& log, int64_t frames, int frameBytes);

} // namespace sorvel::cli
