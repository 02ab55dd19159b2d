#include "tools/sorvel/files/audio_reader.h"

#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/files/short_input.h"
#include "tools/sorvel/files/sound_file_open.h"
#include "tools/sorvel/files/unfinished_wav.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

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

// A pipe cannot seek, and libsndfile measures a WAV whose sizes are unknown
// (0xFFFFFFFF, as ffmpeg and this tool write them to a pipe) only in a file
// it can seek in. So standard input that is a pipe is copied to an unnamed
// temporary file first: the length on disk grows with the input, the memory
// held does not.
std::FILE* spoolStandardInput(const std::string& path) {
    const char* folder = std::getenv("TMPDIR");
    std::string name = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") +
                       "/.sorvel-input-XXXXXX";
    const int descriptor = mkstemp(name.data());
    // Unnamed at once: nothing is left behind, however the tool ends.
    std::FILE* spool = descriptor < 0 ? nullptr : fdopen(descriptor, "w+b");
    if (descriptor >= 0)
        unlink(name.c_str());
    if (spool == nullptr) {
        const int error = errno;
        if (descriptor >= 0)
            close(descriptor);
        throw CommandError("cannot read '" + path +
                           "': no temporary file to hold it in: " + std::strerror(error));
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || std::fwrite(buffer, 1, size_t(got), spool) != size_t(got)) {
            const int error = errno;
            std::fclose(spool);
            throw CommandError("cannot read '" + path + "': " + std::strerror(error));
        }
    }
    if (std::fflush(spool) != 0) {
        const int error = errno;
        std::fclose(spool);
        throw CommandError("cannot read '" + path + "': " + std::strerror(error));
    }
    return spool;
}

} // namespace

AudioReader::AudioReader(const std::string& path) : path_(path), openedPath_(path) {
    if (path == "-" && lseek(STDIN_FILENO, 0, SEEK_CUR) < 0) {
        spool_ = spoolStandardInput(path);
        openedPath_ = "/proc/self/fd/" + std::to_string(fileno(spool_));
    }
    SF_INFO info{};
    std::string failure;
    file_ = openSoundFile(openedPath_, SFM_READ, info, failure);
    if (file_ == nullptr) {
        closeSpool();
        throw CommandError("cannot read '" + path + "': " + failure);
    }
    warnIfShort(file_, info, path);
    if (info.samplerate <= 0) {
        sf_close(file_);
        closeSpool();
        throw CommandError("'" + path + "' has no valid sample rate");
    }
    channels_ = info.channels;
    sampleRate_ = info.samplerate;
    frames_ = info.frames;
    if (frames_ == 0)
        readWhatAnUnfinishedWavHolds(info);
}

// libsndfile reads a WAV whose data chunk declares 0 bytes as empty; opened
// again as headerless audio from where its data starts, it gives the frames
// the file holds.
void AudioReader::readWhatAnUnfinishedWavHolds(const SF_INFO& info) {
    const int container = info.format & SF_FORMAT_TYPEMASK;
    const int64_t frameBytes = int64_t(info.channels) * bytesPerSample(info.format);
    if ((container != SF_FORMAT_WAV && container != SF_FORMAT_WAVEX) || frameBytes <= 0 ||
        openedPath_ == "-")
        return;
    const std::optional<UnfinishedWav> unfinished = findUnfinishedWav(openedPath_);
    if (!unfinished || unfinished->heldBytes < frameBytes)
        return;
    SF_INFO raw{};
    raw.channels = info.channels;
    raw.samplerate = info.samplerate;
    raw.format = SF_FORMAT_RAW | SF_ENDIAN_LITTLE | (info.format & SF_FORMAT_SUBMASK);
    std::string failure;
    SNDFILE* file = openSoundFile(openedPath_, SFM_READ, raw, failure);
    if (file == nullptr)
        return;
    sf_count_t start = unfinished->dataOffset;
    // libsndfile moves to the new start only on a seek that changes its
    // position, so the file is read from the new start after one that does.
    if (sf_command(file, SFC_SET_RAW_START_OFFSET, &start, sizeof start) != 0 ||
        sf_seek(file, 1, SEEK_SET) != 1 || sf_seek(file, 0, SEEK_SET) != 0) {
        sf_close(file);
        return;
    }
    sf_close(file_);
    file_ = file;
    frames_ = unfinished->heldBytes / frameBytes;
    std::fprintf(stderr,
                 "sorvel: warning: '%s' has an unfinished header: its data chunk declares 0 "
                 "frames, the file holds %lld; rendering those %lld\n",
                 path_.c_str(), static_cast<long long>(frames_), static_cast<long long>(frames_));
}

AudioReader::~AudioReader() {
    sf_close(file_);
    closeSpool();
}

void AudioReader::closeSpool() {
    if (spool_ != nullptr)
        std::fclose(spool_);
    spool_ = nullptr;
}

void AudioReader::read(float* interleaved, int64_t frames) {
    check(frames, sf_readf_float(file_, interleaved, frames));
}

void AudioReader::read(double* interleaved, int64_t frames) {
    check(frames, sf_readf_double(file_, interleaved, frames));
}

void AudioReader::check(int64_t wanted, int64_t got) {
    if (got != wanted || sf_error(file_) != SF_ERR_NO_ERROR)
        throw CommandError("cannot read '" + path_ + "': truncated or damaged");
}

} // namespace sorvel::cli
