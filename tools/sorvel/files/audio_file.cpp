#include "tools/sorvel/files/audio_file.h"

#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/files/output_target.h"
#include "tools/sorvel/files/pending_temporaries.h"
#include "tools/sorvel/files/short_input.h"
#include "tools/sorvel/files/sound_file_open.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sorvel::cli {
namespace {

int bytesPerSample(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
        return 1;
    case SF_FORMAT_PCM_16:
        return 2;
    case SF_FORMAT_PCM_24:
        return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        return 4;
    case SF_FORMAT_DOUBLE:
        return 8;
    default:
        return 0; // compressed: no fixed frame size
    }
}

void warnIfShort(SNDFILE* file, const SF_INFO& info, const std::string& path) {
    char log[8192] = {};
    sf_command(file, SFC_GET_LOG_INFO, log, sizeof log);
    const auto shortInput =
        findShortInput(log, info.frames, info.channels * bytesPerSample(info.format));
    if (!shortInput)
        return;
    const std::string held = std::to_string(info.frames);
    if (shortInput->declaredFrames >= 0)
        std::fprintf(stderr,
                     "sorvel: warning: '%s' is cut short: its header declares %lld frames, the "
                     "file holds %s; rendering those %s\n",
                     path.c_str(), static_cast<long long>(shortInput->declaredFrames), held.c_str(),
                     held.c_str());
    else
        std::fprintf(stderr,
                     "sorvel: warning: '%s' is cut short: its header declares %llu bytes more "
                     "than the file holds; rendering the %s frames it holds\n",
                     path.c_str(), static_cast<unsigned long long>(shortInput->missingBytes),
                     held.c_str());
}

template <typename Sample> AudioData<Sample> readAudio(const std::string& path) {
    SF_INFO info{};
    std::string failure;
    SNDFILE* file = openSoundFile(path, SFM_READ, info, failure);
    if (file == nullptr)
        throw CommandError("cannot read '" + path + "': " + failure);
    warnIfShort(file, info, path);
    AudioData<Sample> audio;
    audio.channels = info.channels;
    audio.sampleRate = info.samplerate;
    audio.frames = info.frames;
    try {
        audio.interleaved.resize(size_t(info.frames) * size_t(info.channels));
    } catch (...) {
        sf_close(file);
        throw CommandError("'" + path + "' is too large to read");
    }
    sf_count_t read = 0;
    if constexpr (sizeof(Sample) == sizeof(float))
        read = sf_readf_float(file, audio.interleaved.data(), info.frames);
    else
        read = sf_readf_double(file, audio.interleaved.data(), info.frames);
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
        if (path.size() >= n && strcasecmp(path.c_str() + path.size() - n, e.suffix) == 0)
            return e.format;
    }
    return SF_FORMAT_WAV;
}

// WAV, AIFF and AU store sizes in 32 bits; the headers before the data take
// well under this much.
constexpr uint64_t kLargest32BitData = 0xFFFFFFFFull - 4096;

} // namespace

AudioData<float> readAudioFloat(const std::string& path) {
    return readAudio<float>(path);
}
AudioData<double> readAudioDouble(const std::string& path) {
    return readAudio<double>(path);
}

int containerFormat(const std::string& outputPath, uint64_t dataBytes) {
    const int format = majorFormatFor(outputPath);
    if (dataBytes <= kLargest32BitData)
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

struct AudioWriter::Impl {
    std::string outputPath;
    OutputTarget target;
    std::unique_ptr<PendingTemporary> temporary; // null when written in place
    SNDFILE* file = nullptr;
    bool committed = false;

    void forgetTemporary() {
        if (temporary == nullptr)
            return;
        const std::string path = temporary->path();
        temporary->forget();
        unlink(path.c_str());
    }
};

namespace {

// A short hidden name in the destination's folder: the destination's own name
// may already be as long as a name can be.
int createTemporary(const OutputTarget& target, const std::string& outputPath,
                    std::unique_ptr<PendingTemporary>& temporary) {
    const size_t slash = target.path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.path.substr(0, slash);
    temporary = std::make_unique<PendingTemporary>(folder);
    const int descriptor = temporary->create();
    if (descriptor < 0)
        throw CommandError("cannot write '" + outputPath + "': cannot create a file in '" + folder +
                           "': " + std::strerror(errno));
    if (target.kind == OutputTarget::Kind::ReplaceFile) {
        if (fchown(descriptor, target.owner, target.group) != 0) {
            // Only root may give a file away; the user's own file stays theirs anyway.
        }
        fchmod(descriptor, target.mode);
    } else {
        const mode_t mask = umask(0); // mkstemp creates 0600; give the result the usual mode
        umask(mask);
        fchmod(descriptor, 0666 & ~mask);
    }
    return descriptor;
}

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
    impl_->outputPath = outputPath;
    impl_->target = resolveOutputTarget(outputPath, force);
    const OutputTarget& target = impl_->target;
    const uint64_t sampleBytes = format == SampleFormat::Float32 ? 4 : 8;
    const int container = containerFormat(outputPath, uint64_t(frames < 0 ? 0 : frames) *
                                                          uint64_t(channels) * sampleBytes);
    const bool streamable = container == SF_FORMAT_AU;
    const std::string cannotStream =
        "cannot write " + containerName(container) + " to '" + outputPath +
        "': it is a pipe or device that cannot seek back to finish the header; only .au "
        "output streams";
    if (!target.seekable && !streamable)
        throw CommandError(cannotStream); // before a FIFO's open waits for a reader

    int descriptor = -1;
    if (target.kind == OutputTarget::Kind::InPlace) {
        descriptor = open(target.path.c_str(), O_WRONLY | O_CLOEXEC);
        if (descriptor < 0)
            throw CommandError("cannot write '" + outputPath + "': " + std::strerror(errno));
        if (!streamable && lseek(descriptor, 0, SEEK_CUR) < 0) {
            close(descriptor);
            throw CommandError(cannotStream);
        }
    } else {
        descriptor = createTemporary(target, outputPath, impl_->temporary);
    }

    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format =
        container | (format == SampleFormat::Float32 ? SF_FORMAT_FLOAT : SF_FORMAT_DOUBLE);
    std::string reason;
    impl_->file = openSoundDescriptor(descriptor, SFM_WRITE, info, reason);
    if (impl_->file == nullptr) {
        impl_->forgetTemporary();
        throw CommandError("cannot write '" + outputPath + "': " + reason);
    }
}

AudioWriter::~AudioWriter() {
    if (impl_->file != nullptr)
        sf_close(impl_->file);
    if (!impl_->committed)
        impl_->forgetTemporary();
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
    const int closed = sf_close(impl_->file);
    impl_->file = nullptr;
    if (closed != 0)
        throw CommandError("cannot finish '" + impl_->outputPath + "'");
    if (impl_->temporary != nullptr &&
        std::rename(impl_->temporary->path(), impl_->target.path.c_str()) != 0)
        throw CommandError("cannot create '" + impl_->outputPath + "': " + std::strerror(errno));
    impl_->committed = true;
    if (impl_->temporary != nullptr)
        impl_->temporary->forget();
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
