/*
 * Synthesizes a stereo test signal, writes it as a WAV file into the chosen folder and renders
 * that file with fixed settings through renderWithEngine. The render gets its input by path, so
 * the writer must have committed the file before the render starts.
 */
#include "tools/sorvel/demo/demo.h"

#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/files/audio_file.h"
#include "tools/sorvel/render/backends.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace sorvel::cli {
namespace {

constexpr int kDemoRate = 48000;
constexpr int kDemoSeconds = 4;

// Four tones, one per band, with a slow sweep on the right channel so both
// channels differ; a quiet tail exercises the near-silence path.
std::vector<float> demoSignal() {
    const double pi = 3.14159265358979323846;
    const int frames = kDemoRate * kDemoSeconds;
    std::vector<float> samples(size_t(frames) * 2);
    const double tones[] = {80.0, 440.0, 2500.0, 9000.0};
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / kDemoRate;
        double left = 0.0;
        // Four tones of 0.2 add up to 0.8 at most, which stays below full scale.
        for (double frequency : tones)
            left += 0.2 * std::sin(2.0 * pi * frequency * t);
        // Grows exponentially from 40, to about 4230 at 3 s. As it is multiplied by t inside the
        // sine, the pitch heard is the phase's slope instead: 20 Hz at the start, about 12 kHz at
        // 3 s.
        const double sweep = 40.0 * std::pow(500.0, t / kDemoSeconds);
        double right = 0.5 * std::sin(2.0 * pi * sweep * t * 0.5);
        // A hard cut, not a ramp: of 192000 frames the first 144000 sound and the last 48000, one
        // second, are zero.
        const double fade = i < frames * 3 / 4 ? 1.0 : 0.0;
        samples[2 * size_t(i)] = float(left * fade);
        samples[2 * size_t(i) + 1] = float(right * fade);
    }
    return samples;
}

} // namespace

void renderDemo(const std::string& folder, bool force) {
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
        throw CommandError("cannot create '" + folder + "': " + std::strerror(errno));
    const std::string inputPath = folder + "/demo-input.wav";
    const std::string outputPath = folder + "/demo-output.wav";
    const std::vector<float> signal = demoSignal();
    // The signal holds left and right in turn, so its 384000 floats are 192000 frames.
    AudioWriter writer(inputPath, 2, kDemoRate, SampleFormat::Float32, int64_t(signal.size() / 2),
                       force);
    writer.write(signal.data(), int64_t(signal.size() / 2));
    writer.commit();

    RenderRequest request;
    request.inputPath = inputPath;
    request.outputPath = outputPath;
    // The message printed below repeats these values as fixed text; change both together.
    request.settings = {
        {0, "Bass", 0.8f}, {0, "LMid", 0.35f}, {0, "High", 0.7f}, {0, "BassF", 0.3f}};
    request.srandSeed = 1;
    request.force = force;
    renderWithEngine(request);
    std::printf("demo input:  %s\ndemo output: %s (Bass 0.8, LMid 0.35, High 0.7, BassF 0.3)\n",
                inputPath.c_str(), outputPath.c_str());
}

} // namespace sorvel::cli
