// A WAV header for a pipe: a writer that cannot seek back to fill in the
// sizes leaves them at 0xFFFFFFFF, "unknown", and readers take the audio to
// run to the end of the stream.
#pragma once

#include <string>

namespace sorvel::cli {

// The header of a WAV of IEEE float samples of `bytesPerSample` (4 or 8),
// little-endian and interleaved, whose sizes are unknown.
std::string unknownLengthWavHeader(int channels, int sampleRate, int bytesPerSample);

} // namespace sorvel::cli
