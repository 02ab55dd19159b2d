/*
 * Reads whole sound files into memory as float or double samples, and writes output through a
 * temporary file that takes the final name only on commit. A writer is constructed, given its
 * frames and then committed; destroying it without a successful commit discards the temporary. The
 * writer and the signal handler share one global name, so an interrupted process also removes what
 * it was writing. Failures are thrown as CommandError. The percentage display on standard error
 * works independently of the rest.
 */
#include "tools/sorvel/audio_file.h"

#include "tools/sorvel/command_error.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sorvel::cli {
namespace {

// The temporary file being written, removed if the process is interrupted.
char gPendingTemporary[4096];

// Putting the default action back and raising the signal again ends the process by that signal, so
// its parent sees an interruption and not an ordinary exit.
extern "C" void removePendingTemporary(int signalNumber) {
    if (gPendingTemporary[0] != '\0')
        unlink(gPendingTemporary); // async-signal-safe
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

template <typename Sample> AudioData<Sample> readAudio(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        throw CommandError("cannot read '" + path + "': " + sf_strerror(nullptr));
    AudioData<Sample> audio;
    audio.channels = info.channels;
    audio.sampleRate = info.samplerate;
    audio.frames = info.frames;
    // The size comes from the file's header, so the allocation can fail. The handle is a plain
    // pointer and has to be closed before the exception leaves.
    try {
        audio.interleaved.resize(size_t(info.frames) * size_t(info.channels));
    } catch (...) {
        sf_close(file);
        throw CommandError("'" + path + "' is too large to read");
    }
    sf_count_t read = 0;
    // libsndfile converts from the stored sample type to the type asked for, so either reader
    // accepts any file that opened.
    if constexpr (sizeof(Sample) == sizeof(float))
        read = sf_readf_float(file, audio.interleaved.data(), info.frames);
    else
        read = sf_readf_double(file, audio.interleaved.data(), info.frames);
    // The error state belongs to the open handle, so it has to be fetched before sf_close.
    const int error = sf_error(file);
    sf_close(file);
    if (read != info.frames || error != SF_ERR_NO_ERROR)
        throw CommandError("cannot read '" + path + "': truncated or damaged");
    if (audio.sampleRate <= 0)
        throw CommandError("'" + path + "' has no valid sample rate");
    return audio;
}

int majorFormatFor(const std::string& path) {
    struct Extension {
        const char* suffix;
        int format;
    };
    static const Extension kExtensions[] = {
        {".wav", SF_FORMAT_WAV},   {".w64", SF_FORMAT_W64},   {".aif", SF_FORMAT_AIFF},
        {".aiff", SF_FORMAT_AIFF}, {".caf", SF_FORMAT_CAF},   {".au", SF_FORMAT_AU},
        {".snd", SF_FORMAT_AU},    {".rf64", SF_FORMAT_RF64},
    };
    for (const Extension& e : kExtensions) {
        const size_t n = std::strlen(e.suffix);
        // The length test keeps the start offset from wrapping below zero. For "a.AIFF" the .aif
        // row compares "AIFF" and fails, then the .aiff row compares ".AIFF" and matches, whatever
        // the case.
        if (path.size() >= n && strcasecmp(path.c_str() + path.size() - n, e.suffix) == 0)
            return e.format;
    }
    return SF_FORMAT_WAV;
}

} // namespace

AudioData<float> readAudioFloat(const std::string& path) {
    return readAudio<float>(path);
}
AudioData<double> readAudioDouble(const std::string& path) {
    return readAudio<double>(path);
}

void checkDistinctPaths(const std::string& inputPath, const std::string& outputPath) {
    // stat follows symbolic links, and hard links share device and inode, so both are caught. An
    // output that does not exist yet fails stat and passes.
    struct stat in {};
    struct stat out {};
    if (inputPath == outputPath ||
        (stat(inputPath.c_str(), &in) == 0 && stat(outputPath.c_str(), &out) == 0 &&
         in.st_dev == out.st_dev && in.st_ino == out.st_ino))
        throw CommandError("output '" + outputPath + "' is the input file");
}

struct AudioWriter::Impl {
    std::string outputPath;
    std::string temporaryPath;
    SNDFILE* file = nullptr;
    bool committed = false;
};

AudioWriter::AudioWriter(const std::string& outputPath, int channels, int sampleRate,
                         SampleFormat format)
    : impl_(std::make_unique<Impl>()) {
    impl_->outputPath = outputPath;
    std::string pattern = outputPath + ".XXXXXX";
    // mkstemp fills in the X's in place. Staying in the output's folder lets commit rename within
    // one file system.
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0)
        throw CommandError("cannot write beside '" + outputPath + "': " + std::strerror(errno));
    impl_->temporaryPath = pattern;
    // The mask can be read only by setting it, hence the second call that restores it. With 022
    // the file gets 0666 & ~022 = 0644.
    const mode_t mask = umask(0); // mkstemp creates 0600; give the result the usual mode
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
    std::snprintf(gPendingTemporary, sizeof gPendingTemporary, "%s", pattern.c_str());
    std::signal(SIGINT, removePendingTemporary);
    std::signal(SIGTERM, removePendingTemporary);

    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format = majorFormatFor(outputPath) |
                  (format == SampleFormat::Float32 ? SF_FORMAT_FLOAT : SF_FORMAT_DOUBLE);
    // A container that cannot take this sample type, rate or channel count falls back to WAV,
    // keeping the sample type and the output's name.
    if (!sf_format_check(&info))
        info.format = SF_FORMAT_WAV | (info.format & SF_FORMAT_SUBMASK);
    // SF_TRUE hands the descriptor over, so sf_close closes it too.
    impl_->file = sf_open_fd(descriptor, SFM_WRITE, &info, SF_TRUE);
    // A constructor that throws gets no destructor call, so the temporary has to be removed here.
    if (impl_->file == nullptr) {
        unlink(impl_->temporaryPath.c_str());
        gPendingTemporary[0] = '\0';
        throw CommandError("cannot write '" + outputPath + "': " + sf_strerror(nullptr));
    }
}

AudioWriter::~AudioWriter() {
    if (impl_->file != nullptr)
        sf_close(impl_->file);
    if (!impl_->committed) {
        unlink(impl_->temporaryPath.c_str());
        gPendingTemporary[0] = '\0';
    }
}

void AudioWriter::write(const float* interleaved, int64_t frames) {
    if (sf_writef_float(impl_->file, interleaved, frames) != frames)
        throw CommandError("cannot write '" + impl_->outputPath + "': " + sf_strerror(impl_->file));
}

void AudioWriter::write(const double* interleaved, int64_t frames) {
    if (sf_writef_double(impl_->file, interleaved, frames) != frames)
        throw CommandError("cannot write '" + impl_->outputPath + "': " + sf_strerror(impl_->file));
}

void AudioWriter::commit() {
    // Closing comes first because it completes the header and can still fail. The pointer is
    // cleared before either throw so that the destructor does not close twice; it still unlinks,
    // since committed stays false.
    const int closed = sf_close(impl_->file);
    impl_->file = nullptr;
    if (closed != 0)
        throw CommandError("cannot finish '" + impl_->outputPath + "'");
    if (std::rename(impl_->temporaryPath.c_str(), impl_->outputPath.c_str()) != 0)
        throw CommandError("cannot create '" + impl_->outputPath + "': " + std::strerror(errno));
    impl_->committed = true;
    gPendingTemporary[0] = '\0';
}

// Requiring a positive total also keeps update from dividing by zero.
Progress::Progress(const char* label, int64_t total)
    : label_(label), total_(total), enabled_(isatty(STDERR_FILENO) == 1 && total > 0) {}

Progress::~Progress() {
    if (enabled_ && lastPercent_ >= 0)
        std::fputc('\n', stderr);
}

void Progress::update(int64_t done) {
    if (!enabled_)
        return;
    // The division rounds down, so 999 of 1000 shows 99%. Starting from -1 lets 0% be printed, and
    // repeats of the same percentage write nothing.
    const int percent = int(done * 100 / total_);
    if (percent != lastPercent_) {
        lastPercent_ = percent;
        std::fprintf(stderr, "\r%s: %3d%%", label_, percent);
        std::fflush(stderr);
    }
}

} // namespace sorvel::cli
