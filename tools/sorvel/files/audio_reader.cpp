#include "tools/sorvel/files/audio_reader.h"

#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/files/short_input.h"
#include "tools/sorvel/files/sound_file_open.h"

#include <cstdio>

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

} // namespace

AudioReader::AudioReader(const std::string& path) : path_(path) {
    SF_INFO info{};
    std::string failure;
    file_ = openSoundFile(path, SFM_READ, info, failure);
    if (file_ == nullptr)
        throw CommandError("cannot read '" + path + "': " + failure);
    warnIfShort(file_, info, path);
    if (info.samplerate <= 0) {
        sf_close(file_);
        throw CommandError("'" + path + "' has no valid sample rate");
    }
    channels_ = info.channels;
    sampleRate_ = info.samplerate;
    frames_ = info.frames;
}

AudioReader::~AudioReader() {
    sf_close(file_);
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
