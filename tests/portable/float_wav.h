// Reads the golden inputs (IEEE float WAV files, 32- or 64-bit) without
// libsndfile, which builds for other processors do not have.
#pragma once

#include <string>
#include <vector>

namespace sorvel::test {

struct FloatWav {
    int channels = 0;
    int sampleRate = 0;
    std::vector<double> interleaved; // every sample widened exactly
};

// Throws std::runtime_error for anything but a float WAV file.
FloatWav readFloatWav(const std::string& path);

} // namespace sorvel::test
