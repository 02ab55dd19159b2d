// `sorvel diff A B`: a null test of two audio files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sorvel::cli {

struct DiffResult {
    bool sameShape = true; // channels, rate and length agree
    std::string shapeNote; // what differs when they do not
    int64_t samples = 0;   // compared (the longer file's count; missing ones count as 0)
    int64_t differing = 0; // samples whose bits differ
    int64_t firstFrame = -1;
    int firstChannel = -1;
    double peak = 0.0; // of A - B, full scale 1
    double rms = 0.0;
};

DiffResult compareAudioFiles(const std::string& a, const std::string& b);

// 20 log10(value); -inf for 0.
double decibelsFullScale(double value);

// Prints the result; exit 0 when identical, or when the peak difference is at
// most `toleranceDb` dBFS; 1 when they differ; 2 when a file cannot be read.
int runDiffCommand(const std::string& a, const std::string& b, std::optional<double> toleranceDb);

} // namespace sorvel::cli
