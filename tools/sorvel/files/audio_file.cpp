/*
 * Reads whole audio files into memory, keeps an output from replacing its own input, writes audio
 * through libsndfile and shows progress on a terminal. An AudioWriter settles target and format
 * and opens the file in its constructor, counts non-finite samples in each write, and makes the
 * output final only in commit. One process-wide switch decides whether such samples make commit
 * fail. Failures are thrown as CommandError.
 */
#include "tools/sorvel/files/audio_file.h"

#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/files/audio_reader.h"
#include "tools/sorvel/files/output_file.h"
#include "tools/sorvel/files/output_format.h"
#include "tools/sorvel/files/sound_file_open.h"
#include "tools/sorvel/files/wav_stream_header.h"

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
    // A huge frame count makes resize throw bad_alloc or length_error; either becomes a one-line
    // message.
    try {
        audio.interleaved.resize(size_t(audio.frames) * size_t(audio.channels));
    } catch (...) {
        throw CommandError("'" + path + "' is too large to read");
    }
    reader.read(audio.interleaved.data(), audio.frames);
    return audio;
}

} // namespace

AudioData<float> readAudioFloat(const std::string& path) {
    return readAudio<float>(path);
}
AudioData<double> readAudioDouble(const std::string& path) {
    return readAudio<double>(path);
}

void checkDistinctPaths(const std::string& inputPath, const std::string& outputPath) {
    struct stat in {};
    struct stat out {};
    // Equal device and inode numbers also catch links and other spellings such as "./a.wav" for
    // "a.wav". An output that does not exist yet fails stat and passes, unless the two paths are
    // the same text.
    if (inputPath == outputPath ||
        (stat(inputPath.c_str(), &in) == 0 && stat(outputPath.c_str(), &out) == 0 &&
         in.st_dev == out.st_dev && in.st_ino == out.st_ino))
        throw CommandError("output '" + outputPath + "' is the input file");
}

namespace {

// Read only in commit, so turning it on also affects writers that already exist.
std::atomic<bool> gRefuseNonFinite{false};

} // namespace

void refuseNonFiniteOutput() {
    gRefuseNonFinite.store(true);
}

struct AudioWriter::Impl {
    std::unique_ptr<OutputFile> output;
    // Non-null from a successful open until commit closes it; the destructor relies on this to
    // close it exactly once.
    SNDFILE* file = nullptr;
    int channels = 0;
    int64_t samples = 0, nonFinite = 0;

    // Counts samples, not frames: a stereo frame with NaN on both sides adds 2.
    template <typename Sample> void count(const Sample* interleaved, int64_t frames) {
        const int64_t n = frames * channels;
        samples += n;
        for (int64_t i = 0; i < n; ++i)
            nonFinite += int64_t(!std::isfinite(interleaved[i]));
    }
};

namespace {

// What a pipe takes: the formats libsndfile writes as a stream, and WAV on
// standard output, whose header this writes itself with its sizes unknown.
bool streamsTo(const OutputFormat& kind, int container, const OutputTarget& target) {
    return kind.streams ||
           (container == SF_FORMAT_WAV && target.kind == OutputTarget::Kind::StandardOutput);
}

} // namespace

AudioWriter::AudioWriter(const std::string& outputPath, int channels, int sampleRate,
                         SampleFormat format, int64_t frames, bool force,
                         const std::string& formatName)
    : impl_(std::make_unique<Impl>()) {
    impl_->output = std::make_unique<OutputFile>(outputPath, force);
    const OutputFormat& kind = chooseOutputFormat(outputPath, formatName);
    impl_->channels = channels;
    const OutputTarget& target = impl_->output->target();
    const int sampleBytes = format == SampleFormat::Float32 ? 4 : 8;
    // A negative frame count is sized as 0 bytes. One second of 48000 Hz stereo Float32 is 48000 *
    // 2 * 4 = 384000 bytes.
    const int container = containerFor(
        kind, outputPath,
        uint64_t(frames < 0 ? 0 : frames) * uint64_t(channels) * uint64_t(sampleBytes), channels);
    const bool streamable = streamsTo(kind, container, target);
    const std::string cannotStream =
        "cannot write " + std::string(kind.title) + " to '" + outputPath +
        "': it is a pipe or device that cannot seek back to finish the header; only .au "
        "output streams every float as it is (so does .raw, without a header; .ogg, .opus and "
        ".mp3 stream too, and lose some)";
    if (!target.seekable && !streamable)
        throw CommandError(cannotStream); // before a FIFO's open waits for a reader
    const int descriptor = impl_->output->open();
    // Moves nothing, but fails on a descriptor that cannot seek, such as a pipe.
    const bool seeks = lseek(descriptor, 0, SEEK_CUR) >= 0;
    // The check before opening went by what the target reported; for an in-place target the open
    // descriptor is asked as well.
    if (target.kind == OutputTarget::Kind::InPlace && !streamable && !seeks)
        throw CommandError(cannotStream);

    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    const int floats = format == SampleFormat::Float32 ? SF_FORMAT_FLOAT : SF_FORMAT_DOUBLE;
    // A subtype of 0 leaves the choice to the caller's SampleFormat.
    info.format = container | (kind.subtype != 0 ? kind.subtype : floats);
    // libsndfile would have to seek back to complete a WAV header. So the header goes out first,
    // and the format becomes raw little-endian floats, which makes libsndfile add only the samples
    // behind it.
    if (container == SF_FORMAT_WAV && !seeks) {
        const std::string header = unknownLengthWavHeader(channels, sampleRate, sampleBytes);
        impl_->output->write(header.data(), header.size());
        info.format = SF_FORMAT_RAW | SF_ENDIAN_LITTLE | floats;
    }
    std::string reason;
    // If this fails, the throw skips ~AudioWriter because construction is not complete; there is
    // no handle to close, and impl_ still frees the OutputFile.
    impl_->file = openSoundDescriptor(descriptor, SFM_WRITE, info, reason);
    if (impl_->file == nullptr)
        throw CommandError("cannot write '" + outputPath + "': " + reason);
    // A PEAK chunk records the second it was written: the same render would
    // give different bytes.
    sf_command(impl_->file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    // Integer formats clip what lies beyond full scale instead of wrapping it.
    sf_command(impl_->file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    if (kind.loss != nullptr)
        std::fprintf(stderr, "sorvel: warning: writing '%s': %s\n", outputPath.c_str(), kind.loss);
}

// Without a commit this closes the sound file but does not commit the OutputFile. The close comes
// before impl_ is destroyed, while the OutputFile behind the descriptor still exists.
AudioWriter::~AudioWriter() {
    if (impl_->file != nullptr)
        sf_close(impl_->file);
}

// Must not follow commit, which leaves no open file. A short count from libsndfile is treated as
// failure.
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

// Call once, after the last write. When the non-finite check throws, the handle stays open for the
// destructor to close.
void AudioWriter::commit() {
    // Audio that is NaN or infinite is no render: an existing OUT is kept.
    if (impl_->nonFinite > 0 && gRefuseNonFinite.load())
        throw CommandError("the render gave " + std::to_string(impl_->nonFinite) + " of " +
                           std::to_string(impl_->samples) +
                           " samples that are not finite (NaN or infinity); '" +
                           impl_->output->name() + "' is not written");
    // Closing finishes the header and can itself fail, so it comes before the output is committed.
    // The handle is cleared ahead of the check so that the destructor does not close it again
    // after a throw.
    const int closed = sf_close(impl_->file);
    impl_->file = nullptr;
    if (closed != 0)
        throw CommandError("cannot finish '" + impl_->output->name() + "'");
    impl_->output->commit();
}

// Keeps the label's pointer, not a copy, so the text must outlive this object. Requiring total > 0
// also protects the division in update.
Progress::Progress(const char* label, int64_t total)
    : label_(label), total_(total), enabled_(isatty(STDERR_FILENO) == 1 && total > 0) {}

Progress::~Progress() {
    if (enabled_ && lastPercent_ >= 0)
        std::fputc('\n', stderr);
}

void Progress::clear() {
    if (!enabled_ || lastPercent_ < 0)
        return;
    // The 6 covers ": ", three digits and "%": a label of 6 characters is blanked with 12 spaces.
    std::fprintf(stderr, "\r%*s\r", int(std::strlen(label_)) + 6, "");
    std::fflush(stderr);
    // Makes the next update draw again even if the percentage has not changed.
    lastPercent_ = -1;
}

void Progress::update(int64_t done) {
    if (!enabled_)
        return;
    // Rounds down, so 999 of 1000 shows 99%. Drawing only on a change keeps frequent calls cheap.
    const int percent = int(done * 100 / total_);
    if (percent != lastPercent_) {
        lastPercent_ = percent;
        std::fprintf(stderr, "\r%s: %3d%%", label_, percent);
        std::fflush(stderr);
    }
}

} // namespace sorvel::cli
