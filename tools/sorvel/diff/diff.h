// `sorvel diff A B`: a null test of two audio files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sorvel::cli {

// Exit statuses: 0 identical (or within the tolerance), 1 different, 2 a file
// cannot be read (or the result cannot be printed), 3 a usage error.
inline constexpr int kDiffDifferentStatus = 1;
inline constexpr int kDiffUnreadableStatus = 2;
inline constexpr int kDiffUsageStatus = 3;

struct DiffResult {
    bool sameShape = true;  // channels, rate and length agree
    bool comparable = true; // the channel counts agree, so samples can be compared
    bool nonFinite = false; // a difference is NaN or infinite: no tolerance passes it
    std::string shapeNote;  // what differs when they do not
    int64_t samples = 0;    // compared (the longer file's count; missing ones count as 0)
    int64_t differing = 0;  // samples whose bits differ
    int64_t firstFrame = -1;
    int firstChannel = -1;
    double peak = 0.0; // of A - B, full scale 1
    double rms = 0.0;
};

DiffResult compareAudioFiles(const std::string& a, const std::string& b);

// 20 log10(value); -inf for 0, NaN for NaN.
double decibelsFullScale(double value);

// Prints the result; exit 0 when identical, or when every difference is
// finite and the peak is at most `toleranceDb` dBFS; else as the statuses above.
int runDiffCommand(const std::string& a, const std::string& b, std::optional<double> toleranceDb);

} // namespace sorvel::cli
