// Audio file input and output through libsndfile. File outputs are written to
// a temporary file beside the destination and renamed into place only when
// complete, so a failed render never leaves a half-written or clobbered file.
#pragma once

#include "tools/sorvel/files/output_format.h"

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

// A whole file at once, for tests and small files; renders and comparisons
// read a block at a time (audio_reader.h). An input shorter than its header
// declares is read as far as it goes, with a warning on standard error that
// says how much is missing.
AudioData<float> readAudioFloat(const std::string& path);
AudioData<double> readAudioDouble(const std::string& path);

// Refuses an output path that names the input file (also through links).
void checkDistinctPaths(const std::string& inputPath, const std::string& outputPath);

enum class SampleFormat { Float32, Float64 };

// From now on in this process, commit() refuses output holding a NaN or
// infinite sample: renders do; tests writing such inputs on purpose do not.
void refuseNonFiniteOutput();

class AudioWriter {
public:
    // Opens OUT for `frames` frames before any audio is rendered, so a wrong
    // OUT is reported first, in the format `formatName` names, else the one
    // its extension names (output_format.h); a format that loses something
    // says what in a warning. Regular files get a temporary file beside them
    // (a short hidden name) that replaces them only when complete and keeps
    // their permissions; a read-only OUT is refused unless `force`. Devices,
    // FIFOs and sockets are written in place; one that cannot seek takes only
    // a format that streams, and standard output also a WAV of unknown size.
    AudioWriter(const std::string& outputPath, int channels, int sampleRate, SampleFormat format,
                int64_t frames, bool force = false, const std::string& formatName = "");
    ~AudioWriter(); // removes the temporary file unless commit() succeeded
    AudioWriter(const AudioWriter&) = delete;
    AudioWriter& operator=(const AudioWriter&) = delete;

    void write(const float* interleaved, int64_t frames);
    void write(const double* interleaved, int64_t frames);
    // Closes and, for files, renames into place; after refuseNonFiniteOutput,
    // refuses (CommandError) when any sample written was NaN or infinite,
    // leaving an existing OUT as it was.
    void commit();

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
    // Erases the line, so that other output on the terminal starts at its
    // first column; the next update draws it again.
    void clear();

private:
    const char* label_;
    int64_t total_;
    int lastPercent_ = -1;
    bool enabled_;
};

} // namespace sorvel::cli
