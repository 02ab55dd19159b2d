#include "tools/sorvel/diff/diff.h"

#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/files/audio_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace sorvel::cli {

double decibelsFullScale(double value) {
    return value > 0.0 ? 20.0 * std::log10(value) : -std::numeric_limits<double>::infinity();
}

DiffResult compareAudioFiles(const std::string& pathA, const std::string& pathB) {
    // Doubles hold every sample of every format exactly, so equal bits here
    // are equal bits in the files' own sample format.
    const AudioData<double> a = readAudioDouble(pathA);
    const AudioData<double> b = readAudioDouble(pathB);
    DiffResult result;
    if (a.channels != b.channels)
        throw CommandError("'" + pathA + "' has " + std::to_string(a.channels) + " channels and '" +
                           pathB + "' " + std::to_string(b.channels) +
                           "; there is nothing to null");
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
            result.peak = std::isfinite(difference) ? std::max(result.peak, std::fabs(difference))
                                                    : std::numeric_limits<double>::infinity();
            sumOfSquares += difference * difference;
        }
    result.samples = frames * channels;
    result.rms = result.samples > 0 ? std::sqrt(sumOfSquares / double(result.samples)) : 0.0;
    return result;
}

int runDiffCommand(const std::string& a, const std::string& b, std::optional<double> toleranceDb) {
    DiffResult result;
    try {
        result = compareAudioFiles(a, b);
    } catch (const CommandError& error) {
        std::fprintf(stderr, "sorvel: %s\n", error.what());
        return 2;
    }
    const bool identical = result.sameShape && result.differing == 0;
    std::printf("identical:         %s\n", identical ? "yes" : "no");
    if (!result.sameShape)
        std::printf("shape:             %s\n", result.shapeNote.c_str());
    std::printf("differing samples: %lld of %lld\n", static_cast<long long>(result.differing),
                static_cast<long long>(result.samples));
    if (result.firstFrame >= 0)
        std::printf("first difference:  frame %lld, channel %d\n",
                    static_cast<long long>(result.firstFrame), result.firstChannel);
    std::printf("peak difference:   %.2f dBFS\n", decibelsFullScale(result.peak));
    std::printf("rms difference:    %.2f dBFS\n", decibelsFullScale(result.rms));
    if (identical)
        return 0;
    if (toleranceDb && result.sameShape && decibelsFullScale(result.peak) <= *toleranceDb) {
        std::printf("within tolerance:  %.2f dBFS\n", *toleranceDb);
        return 0;
    }
    return 1;
}

} // namespace sorvel::cli
