// `sorvel render` through the built-in engine, in any of its three forms.
#include "engine/mono_engine.h"
#include "engine/stereo_engine.h"
#include "tools/sorvel/audio_file.h"
#include "tools/sorvel/backends.h"
#include "tools/sorvel/command_error.h"
#include "tools/sorvel/control_names.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace sorvel::cli {
namespace {

// Automatic takes Stereo32 for two channels and Mono for any other count, so Stereo64 has to be
// asked for by name. An explicit Mono accepts every channel count, two included, since it runs one
// engine per channel.
EngineForm resolveForm(EngineForm requested, int channels) {
    if (requested == EngineForm::Automatic)
        return channels == 2 ? EngineForm::Stereo32 : EngineForm::Mono;
    if (requested != EngineForm::Mono && channels != 2)
        throw CommandError("the stereo forms need a 2-channel input, this one has " +
                           std::to_string(channels));
    return requested;
}

// An empty list passes: the states drawn from rand() at reset then stay in force.
void checkNoiseCount(const RenderRequest& request, size_t expected) {
    if (!request.noiseStates.empty() && request.noiseStates.size() != expected)
        throw CommandError("--noise needs " + std::to_string(expected) + " states, got " +
                           std::to_string(request.noiseStates.size()));
}

// The input must have two channels, which resolveForm has established for both callers. Each block
// is split into left and right, processed in place and interleaved again for the writer.
template <typename Sample>
void renderStereo(const RenderRequest& request, const ControlSet& controls,
                  const AudioData<Sample>& input, SampleFormat format) {
    checkNoiseCount(request, 2);
    StereoEngine engine;
    // Seeding must come before the reset, which draws from rand(); the other way round the seed
    // would not affect this render.
    if (request.srandSeed)
        std::srand(*request.srandSeed);
    resetStereoEngine(engine, std::rand);
    // States given on the command line replace the ones just drawn, so this has to follow the
    // reset.
    if (!request.noiseStates.empty()) {
        engine.noiseStateL = request.noiseStates[0];
        engine.noiseStateR = request.noiseStates[1];
    }
    // A VST host hands over its rate as a 32-bit float; do the same.
    const double sampleRate = double(float(input.sampleRate));

    AudioWriter writer(request.outputPath, 2, input.sampleRate, format, input.frames,
                       request.force);
    Progress progress("render", input.frames);
    const size_t block = size_t(request.blockSize);
    // No block is longer than the block size or the file, so the smaller of the two is enough: 100
    // frames with blocks of 512 need room for 100. An empty input gives empty buffers and the loop
    // does not run.
    const auto capacity = size_t(std::min<int64_t>(request.blockSize, input.frames));
    std::vector<Sample> left(capacity), right(capacity), output(2 * capacity);
    for (int64_t start = 0; start < input.frames; start += int64_t(block)) {
        // The last block may be short: 1000 frames in blocks of 512 are processed as 512 and then
        // 488.
        const auto frames = size_t(std::min<int64_t>(int64_t(block), input.frames - start));
        const Sample* frame = input.interleaved.data() + 2 * size_t(start);
        for (size_t i = 0; i < frames; ++i) {
            left[i] = frame[2 * i];
            right[i] = frame[2 * i + 1];
        }
        // Inputs and outputs are the same buffers, so the processed samples overwrite the split
        // ones.
        const Sample* inputs[2] = {left.data(), right.data()};
        Sample* outputs[2] = {left.data(), right.data()};
        if constexpr (sizeof(Sample) == sizeof(float))
            processStereoSingle(engine, controls, sampleRate, inputs, outputs, int32_t(frames));
        else
            processStereoDouble(engine, controls, sampleRate, inputs, outputs, int32_t(frames));
        for (size_t i = 0; i < frames; ++i) {
            output[2 * i] = left[i];
            output[2 * i + 1] = right[i];
        }
        writer.write(output.data(), int64_t(frames));
        progress.update(start + int64_t(frames));
    }
    writer.commit();
}

// Works directly in the interleaved input, which is why the audio is taken by non-const reference
// and is overwritten as the render proceeds.
void renderMono(const RenderRequest& request, const ControlSet& controls, AudioData<float>& audio) {
    const auto channels = size_t(audio.channels);
    checkNoiseCount(request, channels);
    std::vector<MonoEngine> engines(channels);
    if (request.srandSeed)
        std::srand(*request.srandSeed);
    // Engines are reset in channel order from one rand() sequence, so the order decides which
    // values each channel starts with.
    for (size_t c = 0; c < channels; ++c) {
        resetMonoEngine(engines[c], std::rand);
        if (!request.noiseStates.empty())
            engines[c].noiseState = request.noiseStates[c];
    }
    // The exact rate, where the stereo form goes through a 32-bit float. Whole rates up to
    // 16777216 come out the same either way.
    const auto sampleRate = double(audio.sampleRate);

    AudioWriter writer(request.outputPath, audio.channels, audio.sampleRate, SampleFormat::Float32,
                       audio.frames, request.force);
    Progress progress("render", audio.frames);
    for (int64_t start = 0; start < audio.frames; start += request.blockSize) {
        const auto frames = uint32_t(std::min<int64_t>(request.blockSize, audio.frames - start));
        float* frame = audio.interleaved.data() + size_t(start) * channels;
        // Each engine starts at its own channel and steps by the channel count: with three
        // channels, channel 1 handles samples 1, 4, 7 and so on.
        for (size_t c = 0; c < channels; ++c)
            processMono(engines[c], controls, sampleRate, frame + c, frame + c, frames,
                        uint32_t(channels));
        writer.write(frame, frames);
        progress.update(start + frames);
    }
    // Reached only when every block has been written; an exception earlier skips it.
    writer.commit();
}

} // namespace

// Settings are turned into controls before the input is read, so a bad one is reported without
// reading the file.
void renderWithEngine(const RenderRequest& request) {
    checkDistinctPaths(request.inputPath, request.outputPath);
    const ControlSet controls = controlsFromSettings(request.settings);
    if (request.form == EngineForm::Stereo64) {
        const AudioData<double> input = readAudioDouble(request.inputPath);
        // Called for its check alone: it throws unless the input has two channels, and the form is
        // already known.
        resolveForm(request.form, input.channels);
        renderStereo(request, controls, input, SampleFormat::Float64);
        return;
    }
    AudioData<float> input = readAudioFloat(request.inputPath);
    if (resolveForm(request.form, input.channels) == EngineForm::Stereo32)
        renderStereo(request, controls, input, SampleFormat::Float32);
    else
        renderMono(request, controls, input);
}

} // namespace sorvel::cli
