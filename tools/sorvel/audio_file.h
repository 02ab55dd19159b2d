// Audio file input and output through libsndfile. Outputs are written to a
// temporary file beside the destination and renamed into place only when
// complete, so a failed render never leaves a half-written or clobbered file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sorvel::cli {

template <typename Sample> struct AudioData {
    int channels = 0;
    int sampleRate = 0;
    int64_t frames = 0;
    std::vector<Sample> interleaved; // frames * channels
};

AudioData<float> readAudioFloat(const std::string& path);
AudioData<double> readAudioDouble(const std::string& path);

// Refuses an output path that names the input file (also through links).
void checkDistinctPaths(const std::string& inputPath, const std::string& outputPath);

enum class SampleFormat { Float32, Float64 };

class AudioWriter {
public:
    // The container follows OUT's extension (.wav, .w64, .aif/.aiff, .caf, .au,
    // .rf64); anything else is written as WAV.
    AudioWriter(const std::string& outputPath, int channels, int sampleRate, SampleFormat format);
    ~AudioWriter(); // removes the temporary file unless commit() succeeded
    AudioWriter(const AudioWriter&) = delete;
    AudioWriter& operator=(const AudioWriter&) = delete;

    void write(const float* interleaved, int64_t frames);
    void write(const double* interleaved, int64_t frames);
    void commit(); // closes and renames into place

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Shows "label: NN%" on standard error, only when it is a terminal.
class Progress {
public:
    Progress(const char* label, int64_t total);
    ~Progress();
    void update(int64_t done);

private:
    const char* label_;
    int64_t total_;
    int lastPercent_ = -1;
    bool enabled_;
};

} // namespace sorvel::cli
