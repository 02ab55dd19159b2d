// An audio file read a block at a time through libsndfile, so that what a
// render or a comparison holds does not grow with the length of the file.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace sorvel::cli {

class AudioReader {
public:
    // Opens `path` ("-" is standard input; a pipe there is first copied to a
    // temporary file, so that a stream of unknown length can be measured) and
    // reads its header. An input
    // shorter than its header declares is read as far as it goes, with a
    // warning on standard error that says how much is missing. Throws
    // CommandError when the file cannot be read or has no valid sample rate.
    explicit AudioReader(const std::string& path);
    ~AudioReader();
    AudioReader(const AudioReader&) = delete;
    AudioReader& operator=(const AudioReader&) = delete;

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    int64_t frames() const { return frames_; } // what the file holds and read() hands out

    // The next `frames` frames, interleaved, converted to the sample type.
    // Throws CommandError when the file ends before them or is damaged.
    void read(float* interleaved, int64_t frames);
    void read(double* interleaved, int64_t frames);

private:
    void readWhatAnUnfinishedWavHolds(const SF_INFO& info);
    void check(int64_t wanted, int64_t got);
    void closeSpool();

    std::string path_;       // as the user named it, for messages
    std::string openedPath_; // what is opened: `path_`, or the spool of a piped input
    std::FILE* spool_ = nullptr;
    SNDFILE* file_ = nullptr;
    int channels_ = 0;
    int sampleRate_ = 0;
    int64_t frames_ = 0;
};

} // namespace sorvel::cli
