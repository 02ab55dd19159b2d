/*
 * Compares two audio files sample by sample and reports how far they are from cancelling out.
 * compareAudioFiles checks the shapes, then walks both files in step through a pair of BlockOfFile
 * buffers and gathers counts, peak and squares in a DiffResult. printResult prints that and picks
 * the exit status, and runDiffCommand wraps both, turning a CommandError or a failed write to
 * standard output into the unreadable status.
 */
#include "tools/sorvel/diff/diff.h"

#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/files/audio_reader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace sorvel::cli {

double decibelsFullScale(double value) {
    // NaN is caught first because `value > 0.0` is false for it, and it would come out as -inf,
    // the level of a perfect null.
    if (std::isnan(value))
        return value;
    return value > 0.0 ? 20.0 * std::log10(value) : -std::numeric_limits<double>::infinity();
}

namespace {

// Frames compared at a time: both files are read a block at a time, so a
// comparison holds two blocks whatever the length of the files.
constexpr int64_t kCompareBlock = 4096;

// One file's next block; frames past its end read as missing.
class BlockOfFile {
public:
    // Keeps a reference, so the reader must outlive the block.
    explicit BlockOfFile(AudioReader& reader, size_t channels)
        : reader_(reader), samples_(size_t(kCompareBlock) * channels) {}

    // Reads the frames of [start, start + count) the file holds.
    void load(int64_t start, int64_t count) {
        // With 5000 frames in the file, the block at 0 holds 4096, the one at 4096 holds 904 and
        // any later one 0. The start only serves this count and is not passed to the reader, so
        // blocks must be loaded in order from the beginning.
        held_ = std::clamp<int64_t>(reader_.frames() - start, 0, count);
        reader_.read(samples_.data(), held_);
    }
    // `frame` counts from the start of the block, not of the file.
    bool holds(int64_t frame) const { return frame < held_; }
    // Samples past held_ are left over from an earlier block; ask holds() before reading one.
    double operator[](size_t i) const { return samples_[i]; }

private:
    AudioReader& reader_;
    std::vector<double> samples_;
    int64_t held_ = 0;
};

} // namespace

DiffResult compareAudioFiles(const std::string& pathA, const std::string& pathB) {
    // Doubles hold every sample of every format exactly, so equal bits here
    // are equal bits in the files' own sample format.
    AudioReader a(pathA);
    AudioReader b(pathB);
    DiffResult result;
    // Without equal channel counts samples cannot be paired, so this returns early. A different
    // rate or length only adds to the note, and the comparison still runs.
    if (a.channels() != b.channels()) {
        result.sameShape = result.comparable = false;
        result.shapeNote = "channel counts differ: " + std::to_string(a.channels()) + " and " +
                           std::to_string(b.channels()) + "; there is nothing to null";
        return result;
    }
    if (a.sampleRate() != b.sampleRate()) {
        result.sameShape = false;
        result.shapeNote = "sample rates differ: " + std::to_string(a.sampleRate()) + " and " +
                           std::to_string(b.sampleRate()) + " Hz";
    }
    if (a.frames() != b.frames()) {
        result.sameShape = false;
        result.shapeNote += std::string(result.shapeNote.empty() ? "" : "; ") +
                            "lengths differ: " + std::to_string(a.frames()) + " and " +
                            std::to_string(b.frames()) + " frames";
    }
    const int64_t frames = std::max(a.frames(), b.frames());
    const int channels = a.channels();
    BlockOfFile blockA(a, size_t(channels)), blockB(b, size_t(channels));
    double sumOfSquares = 0.0;
    for (int64_t start = 0; start < frames; start += kCompareBlock) {
        const int64_t count = std::min(kCompareBlock, frames - start);
        blockA.load(start, count);
        blockB.load(start, count);
        for (int64_t offset = 0; offset < count; ++offset)
            for (int c = 0; c < channels; ++c) {
                const size_t i = size_t(offset) * size_t(channels) + size_t(c);
                const bool inA = blockA.holds(offset), inB = blockB.holds(offset);
                const double x = inA ? blockA[i] : 0.0;
                const double y = inB ? blockB[i] : 0.0;
                // Bits are compared instead of values: two NaNs with the same bits count as equal,
                // while 0.0 and -0.0 differ. The latter pair adds a difference of 0, so it spoils
                // "identical" but not the peak. A sample that only one file has counts as
                // differing even when it is zero.
                if (inA && inB && std::memcmp(&x, &y, sizeof x) == 0)
                    continue;
                ++result.differing;
                if (result.firstFrame < 0)
                    result.firstFrame = start + offset, result.firstChannel = c;
                const double difference = x - y;
                // A NaN or infinite difference is as far from a null as it gets.
                result.nonFinite = result.nonFinite || !std::isfinite(difference);
                // Infinity sticks: max() with any later finite difference keeps it.
                result.peak = std::isfinite(difference)
                                  ? std::max(result.peak, std::fabs(difference))
                                  : std::numeric_limits<double>::infinity();
                sumOfSquares += difference * difference;
            }
    }
    result.samples = frames * channels;
    // A NaN difference has made the sum NaN, so the flag decides first. The mean runs over all
    // samples, equal ones too: one difference of 0.5 among 4 samples gives sqrt(0.25 / 4) = 0.25.
    result.rms = result.nonFinite     ? std::numeric_limits<double>::infinity()
                 : result.samples > 0 ? std::sqrt(sumOfSquares / double(result.samples))
                                      : 0.0;
    return result;
}

namespace {

std::string levelText(double value, bool nonFinite) {
    if (nonFinite)
        return "not finite (a difference is NaN or infinite)";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f dBFS", decibelsFullScale(value));
    return text;
}

int printResult(const DiffResult& result, std::optional<double> toleranceDb) {
    // Equal samples are not enough: the same data under another sample rate is still not
    // identical.
    const bool identical = result.sameShape && result.differing == 0;
    std::printf("identical:         %s\n", identical ? "yes" : "no");
    if (!result.sameShape)
        std::printf("shape:             %s\n", result.shapeNote.c_str());
    // Nothing was compared, so the counts and levels below would be meaningless zeros.
    if (!result.comparable)
        return kDiffDifferentStatus;
    std::printf("differing samples: %lld of %lld\n", static_cast<long long>(result.differing),
                static_cast<long long>(result.samples));
    if (result.firstFrame >= 0)
        std::printf("first difference:  frame %lld, channel %d\n",
                    static_cast<long long>(result.firstFrame), result.firstChannel);
    std::printf("peak difference:   %s\n", levelText(result.peak, result.nonFinite).c_str());
    std::printf("rms difference:    %s\n", levelText(result.rms, result.nonFinite).c_str());
    if (identical)
        return 0;
    // A peak of 0.0005 is about -66 dBFS and passes a tolerance of -60. Files of different rate or
    // length fail whatever the tolerance.
    if (toleranceDb && result.sameShape && !result.nonFinite &&
        decibelsFullScale(result.peak) <= *toleranceDb) {
        std::printf("within tolerance:  %.2f dBFS\n", *toleranceDb);
        return 0;
    }
    return kDiffDifferentStatus;
}

} // namespace

int runDiffCommand(const std::string& a, const std::string& b, std::optional<double> toleranceDb) {
    DiffResult result;
    try {
        result = compareAudioFiles(a, b);
    } catch (const CommandError& error) {
        std::fprintf(stderr, "sorvel: %s\n", error.what());
        return kDiffUnreadableStatus;
    }
    const int status = printResult(result, toleranceDb);
    // A verdict nobody could read is no verdict.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "sorvel: cannot write to standard output: %s\n", std::strerror(errno));
        return kDiffUnreadableStatus;
    }
    return status;
}

} // namespace sorvel::cli
