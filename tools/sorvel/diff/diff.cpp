#include "tools/sorvel/diff/diff.h"

#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/files/audio_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace sorvel::cli {

double decibelsFullScale(double value) {
    if (std::isnan(value))
        return value;
    return value > 0.0 ? 20.0 * std::log10(value) : -std::numeric_limits<double>::infinity();
}

DiffResult compareAudioFiles(const std::string& pathA, const std::string& pathB) {
    // Doubles hold every sample of every format exactly, so equal bits here
    // are equal bits in the files' own sample format.
    const AudioData<double> a = readAudioDouble(pathA);
    const AudioData<double> b = readAudioDouble(pathB);
    DiffResult result;
    if (a.channels != b.channels) {
        result.sameShape = result.comparable = false;
        result.shapeNote = "channel counts differ: " + std::to_string(a.channels) + " and " +
                           std::to_string(b.channels) + "; there is nothing to null";
        return result;
    }
    if (a.sampleRate != b.sampleRate) {
        result.sameShape = false;
        result.shapeNote = "sample rates differ: " + std::to_string(a.sampleRate) + " and " +
                           std::to_string(b.sampleRate) + " Hz";
    }
    if (a.frames != b.frames) {
        result.sameShape = false;
        result.shapeNote += std::string(result.shapeNote.empty() ? "" : "; ") +
                            "lengths differ: " + std::to_string(a.frames) + " and " +
                            std::to_string(b.frames) + " frames";
    }
    const int64_t frames = std::max(a.frames, b.frames);
    const int channels = a.channels;
    double sumOfSquares = 0.0;
    for (int64_t frame = 0; frame < frames; ++frame)
        for (int c = 0; c < channels; ++c) {
            const size_t i = size_t(frame) * size_t(channels) + size_t(c);
            const double x = frame < a.frames ? a.interleaved[i] : 0.0;
            const double y = frame < b.frames ? b.interleaved[i] : 0.0;
            const bool missing = frame >= a.frames || frame >= b.frames;
            if (!missing && std::memcmp(&x, &y, sizeof x) == 0)
                continue;
            ++result.differing;
            if (result.firstFrame < 0)
                result.firstFrame = frame, result.firstChannel = c;
            const double difference = x - y;
            // A NaN or infinite difference is as far from a null as it gets.
            result.nonFinite = result.nonFinite || !std::isfinite(difference);
            result.peak = std::isfinite(difference) ? std::max(result.peak, std::fabs(difference))
                                                    : std::numeric_limits<double>::infinity();
            sumOfSquares += difference * difference;
        }
    result.samples = frames * channels;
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
    const bool identical = result.sameShape && result.differing == 0;
    std::printf("identical:         %s\n", identical ? "yes" : "no");
    if (!result.sameShape)
        std::printf("shape:             %s\n", result.shapeNote.c_str());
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
