#include "tools/sorvel/files/audio_file.h"

#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/files/audio_reader.h"
#include "tools/sorvel/files/output_file.h"
#include "tools/sorvel/files/sound_file_open.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sorvel::cli {
namespace {

template <typename Sample> AudioData<Sample> readAudio(const std::string& path) {
    AudioReader reader(path);
    AudioData<Sample> audio;
    audio.channels = reader.channels();
    audio.sampleRate = reader.sampleRate();
    audio.frames = reader.frames();
    try {
        audio.interleaved.resize(size_t(audio.frames) * size_t(audio.channels));
    } catch (...) {
        throw CommandError("'" + path + "' is too large to read");
    }
    reader.read(audio.interleaved.data(), audio.frames);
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
        if (path.size() >= n && strcasecmp(path.c_str() + path.size() - n, e.suffix) == 0)
            return e.format;
    }
    return SF_FORMAT_WAV;
}

// WAV, AIFF and AU store sizes in 32 bits. A float WAV's header takes 72
// bytes and 8 more a channel (its PEAK chunk); the allowance keeps a margin.
uint64_t headerAllowance(int channels) {
    return std::max<uint64_t>(4096, 1024 + 8 * uint64_t(channels < 0 ? 0 : channels));
}

} // namespace

AudioData<float> readAudioFloat(const std::string& path) {
    return readAudio<float>(path);
}
AudioData<double> readAudioDouble(const std::string& path) {
    return readAudio<double>(path);
}

int containerFormat(const std::string& outputPath, uint64_t dataBytes, int channels) {
    const int format = majorFormatFor(outputPath);
    if (dataBytes <= 0xFFFFFFFFull - headerAllowance(channels))
        return format;
    if (format == SF_FORMAT_WAV)
        return SF_FORMAT_RF64;
    if (format == SF_FORMAT_AIFF || format == SF_FORMAT_AU)
        throw CommandError("'" + outputPath + "' would hold " + std::to_string(dataBytes) +
                           " bytes of audio, more than its container's 4 GiB; use .wav, .w64, "
                           ".caf or .rf64");
    return format;
}

void checkDistinctPaths(const std::string& inputPath, const std::string& outputPath) {
    struct stat in {};
    struct stat out {};
    if (inputPath == outputPath ||
        (stat(inputPath.c_str(), &in) == 0 && stat(outputPath.c_str(), &out) == 0 &&
         in.st_dev == out.st_dev && in.st_ino == out.st_ino))
        throw CommandError("output '" + outputPath + "' is the input file");
}

namespace {

std::atomic<bool> gRefuseNonFinite{false};

} // namespace

void refuseNonFiniteOutput() {
    gRefuseNonFinite.store(true);
}

struct AudioWriter::Impl {
    std::unique_ptr<OutputFile> output;
    SNDFILE* file = nullptr;
    int channels = 0;
    int64_t samples = 0, nonFinite = 0;

    template <typename Sample> void count(const Sample* interleaved, int64_t frames) {
        const int64_t n = frames * channels;
        samples += n;
        for (int64_t i = 0; i < n; ++i)
            nonFinite += int64_t(!std::isfinite(interleaved[i]));
    }
};

namespace {

std::string containerName(int format) {
    SF_FORMAT_INFO info{};
    info.format = format & SF_FORMAT_TYPEMASK;
    sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info);
    return info.name != nullptr ? info.name : "this container";
}

} // namespace

AudioWriter::AudioWriter(const std::string& outputPath, int channels, int sampleRate,
                         SampleFormat format, int64_t frames, bool force)
    : impl_(std::make_unique<Impl>()) {
    impl_->output = std::make_unique<OutputFile>(outputPath, force);
    impl_->channels = channels;
    const OutputTarget& target = impl_->output->target();
    const uint64_t sampleBytes = format == SampleFormat::Float32 ? 4 : 8;
    const int container = containerFormat(
        outputPath, uint64_t(frames < 0 ? 0 : frames) * uint64_t(channels) * sampleBytes, channels);
    const bool streamable = container == SF_FORMAT_AU;
    const std::string cannotStream =
        "cannot write " + containerName(container) + " to '" + outputPath +
        "': it is a pipe or device that cannot seek back to finish the header; only .au "
        "output streams";
    if (!target.seekable && !streamable)
        throw CommandError(cannotStream); // before a FIFO's open waits for a reader
    const int descriptor = impl_->output->open();
    if (target.kind == OutputTarget::Kind::InPlace && !streamable &&
        lseek(descriptor, 0, SEEK_CUR) < 0)
        throw CommandError(cannotStream);

    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format =
        container | (format == SampleFormat::Float32 ? SF_FORMAT_FLOAT : SF_FORMAT_DOUBLE);
    std::string reason;
    impl_->file = openSoundDescriptor(descriptor, SFM_WRITE, info, reason);
    if (impl_->file == nullptr)
        throw CommandError("cannot write '" + outputPath + "': " + reason);
}

AudioWriter::~AudioWriter() {
    if (impl_->file != nullptr)
        sf_close(impl_->file);
}

void AudioWriter::write(const float* interleaved, int64_t frames) {
    impl_->count(interleaved, frames);
    if (sf_writef_float(impl_->file, interleaved, frames) != frames)
        throw CommandError("cannot write '" + impl_->output->name() +
                           "': " + plainSoundFileReason(sf_strerror(impl_->file), SFM_WRITE));
}

void AudioWriter::write(const double* interleaved, int64_t frames) {
    impl_->count(interleaved, frames);
    if (sf_writef_double(impl_->file, interleaved, frames) != frames)
        throw CommandError("cannot write '" + impl_->output->name() +
                           "': " + plainSoundFileReason(sf_strerror(impl_->file), SFM_WRITE));
}

void AudioWriter::commit() {
    // Audio that is NaN or infinite is no render: an existing OUT is kept.
    if (impl_->nonFinite > 0 && gRefuseNonFinite.load())
        throw CommandError("the render gave " + std::to_string(impl_->nonFinite) + " of " +
                           std::to_string(impl_->samples) +
                           " samples that are not finite (NaN or infinity); '" +
                           impl_->output->name() + "' is not written");
    const int closed = sf_close(impl_->file);
    impl_->file = nullptr;
    if (closed != 0)
        throw CommandError("cannot finish '" + impl_->output->name() + "'");
    impl_->output->commit();
}

Progress::Progress(const char* label, int64_t total)
    : label_(label), total_(total), enabled_(isatty(STDERR_FILENO) == 1 && total > 0) {}

Progress::~Progress() {
    if (enabled_ && lastPercent_ >= 0)
        std::fputc('\n', stderr);
}

void Progress::update(int64_t done) {
    if (!enabled_)
        return;
    const int percent = int(done * 100 / total_);
    if (percent != lastPercent_) {
        lastPercent_ = percent;
        std::fprintf(stderr, "\r%s: %3d%%", label_, percent);
        std::fflush(stderr);
    }
}

} // namespace sorvel::cli
