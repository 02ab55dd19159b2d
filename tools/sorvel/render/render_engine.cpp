// `sorvel render` through the built-in engine, in any of its three forms.
#include "engine/mono_engine.h"
#include "engine/stereo_engine.h"
#include "product/parameters.h"
#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/files/audio_file.h"
#include "tools/sorvel/files/audio_reader.h"
#include "tools/sorvel/render/backends.h"
#include "tools/sorvel/render/control_names.h"
#include "tools/sorvel/render/render_progress.h"
#include "tools/sorvel/render/seeding.h"
#include "tools/sorvel/render/usable_settings.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace sorvel::cli {
namespace {

// Automatic gives Stereo32 for 2 channels and Mono for any other count, so Stereo64 has to be
// asked for. Mono accepts every channel count, 2 included, while an explicit stereo form with 1 or
// 6 channels is an error.
EngineProcessor resolveProcessor(EngineProcessor requested, int channels) {
    if (requested == EngineProcessor::Automatic)
        return channels == 2 ? EngineProcessor::Stereo32 : EngineProcessor::Mono;
    if (requested != EngineProcessor::Mono && channels != 2)
        throw CommandError("the stereo forms need a 2-channel input, this one has " +
                           std::to_string(channels));
    return requested;
}

// The timed changes by index, in the order they apply; blocks are cut where
// one is due, as a host cuts them around automation.
class ChangeSchedule {
public:
    // Checks all changes up front, so a bad frame or name stops the render before OUT is opened.
    // Frames count from 0: with 1000 frames, 999 is the last one accepted. Names become indices
    // here, which lets applyDue write straight into the control array.
    ChangeSchedule(const RenderRequest& request, int64_t frames) {
        for (const NamedControlChange& timed : request.timedSettings) {
            if (timed.frame >= frames)
                throw CommandError("--set-at " + std::to_string(timed.frame) +
                                   " lies past the end of " + request.inputPath + " (" +
                                   std::to_string(frames) + " frames)");
            const int32_t index = parameterIndexByName(timed.control.c_str());
            if (index < 0)
                throw CommandError("unknown control '" + timed.control + "' (" +
                                   parameterNameList() + ")");
            changes_.push_back({timed.frame, index, timed.value});
        }
        // Stable, so changes at the same frame keep the order they were given in and the last one
        // for a control wins.
        std::stable_sort(changes_.begin(), changes_.end(),
                         [](const auto& a, const auto& b) { return a.frame < b.frame; });
    }

    // Applies the changes due at `start`; returns where the block must end.
    int64_t applyDue(ControlSet& controls, int64_t start, int64_t end) {
        // Every change at or before `start` is applied, so the next pending one lies strictly
        // after it and the returned end is always greater than `start`, as long as `end` is. With
        // 1500 frames, blocks of 512 and a change at 700, the blocks are 0 to 512, 512 to 700, 700
        // to 1212 and 1212 to 1500.
        for (; next_ < changes_.size() && changes_[next_].frame <= start; ++next_)
            controls.value[changes_[next_].control] = changes_[next_].value;
        return next_ < changes_.size() ? std::min(end, changes_[next_].frame) : end;
    }

private:
    std::vector<hostcore::ParameterChange> changes_;
    // Only moves forward, so starts must be passed in ascending order and each render needs a
    // schedule of its own.
    size_t next_ = 0;
};

// No states at all is accepted and leaves the engines with what their reset gave them.
void checkNoiseCount(const RenderRequest& request, size_t expected) {
    if (!request.noiseStates.empty() && request.noiseStates.size() != expected)
        throw CommandError("--noise needs " + std::to_string(expected) + " states, got " +
                           std::to_string(request.noiseStates.size()));
}

// `controls` is a copy on purpose: the schedule changes it as the render proceeds, and the
// caller's set stays as it was.
template <typename Sample>
void renderStereo(const RenderRequest& request, ControlSet controls, AudioReader& input,
                  SampleFormat format) {
    checkNoiseCount(request, 2);
    StereoEngine engine;
    // The guard covers the reset, which is handed std::rand, so that the seed and the draws that
    // depend on it stay together.
    auto seeding = seedRandomness(request.srandSeed);
    resetStereoEngine(engine, std::rand);
    seeding.unlock();
    // Set after the reset so that the given states have the last word over the drawn ones.
    if (!request.noiseStates.empty()) {
        engine.noiseStateL = request.noiseStates[0];
        engine.noiseStateR = request.noiseStates[1];
    }
    // A VST host hands over its rate as a 32-bit float; do the same.
    const double sampleRate = double(float(input.sampleRate()));

    const int64_t length = input.frames();
    ChangeSchedule schedule(request, length);
    AudioWriter writer(request.outputPath, 2, input.sampleRate(), format, length, request.force,
                       request.format);
    RenderProgress progress(request, length);
    // No block exceeds this, since the schedule can only shorten one, so the buffers are sized
    // once. An empty input gives 0, the loop does not run and OUT is still committed.
    const auto capacity = size_t(std::min<int64_t>(request.blockSize, length));
    std::vector<Sample> left(capacity), right(capacity), block(2 * capacity);
    // Each block starts where the last one ended, so a block cut short at a change leaves no gap.
    for (int64_t start = 0, end = 0; start < length; start = end) {
        end = schedule.applyDue(controls, start,
                                std::min<int64_t>(start + request.blockSize, length));
        const auto frames = size_t(end - start);
        input.read(block.data(), int64_t(frames));
        // The stereo engine takes one buffer per channel, while the reader and writer use
        // interleaved frames; hence the split here and the merge after processing.
        for (size_t i = 0; i < frames; ++i) {
            left[i] = block[2 * i];
            right[i] = block[2 * i + 1];
        }
        // Input and output point to the same buffers, so the engine works in place.
        const Sample* inputs[2] = {left.data(), right.data()};
        Sample* outputs[2] = {left.data(), right.data()};
        // Resolved at compile time: the pointer arrays have the type of only one of the two
        // functions, and the other call would not compile.
        if constexpr (sizeof(Sample) == sizeof(float))
            processStereoSingle(engine, controls, sampleRate, inputs, outputs, int32_t(frames));
        else
            processStereoDouble(engine, controls, sampleRate, inputs, outputs, int32_t(frames));
        for (size_t i = 0; i < frames; ++i) {
            block[2 * i] = left[i];
            block[2 * i + 1] = right[i];
        }
        writer.write(block.data(), int64_t(frames));
        progress.update(start + int64_t(frames));
    }
    writer.commit();
}

// Handles any channel count with one engine per channel. The engines live across all blocks and
// share one control set, so a timed change reaches every channel at the same frame.
void renderMono(const RenderRequest& request, ControlSet controls, AudioReader& input) {
    const auto channels = size_t(input.channels());
    checkNoiseCount(request, channels);
    std::vector<MonoEngine> engines(channels);
    auto seeding = seedRandomness(request.srandSeed);
    // Resets run in channel order on a single rand() sequence, so the same seed gives each channel
    // the same start again.
    for (size_t c = 0; c < channels; ++c) {
        resetMonoEngine(engines[c], std::rand);
        if (!request.noiseStates.empty())
            engines[c].noiseState = request.noiseStates[c];
    }
    seeding.unlock();
    // Passed on without the detour through float that the stereo form takes; whole rates up to
    // 16777216 are exact in a float, so the two agree there.
    const auto sampleRate = double(input.sampleRate());

    const int64_t length = input.frames();
    ChangeSchedule schedule(request, length);
    AudioWriter writer(request.outputPath, input.channels(), input.sampleRate(),
                       SampleFormat::Float32, length, request.force, request.format);
    RenderProgress progress(request, length);
    // Holds interleaved samples: 512 frames of 6 channels need 3072 floats.
    std::vector<float> block(size_t(std::min<int64_t>(request.blockSize, length)) * channels);
    for (int64_t start = 0, end = 0; start < length; start = end) {
        end = schedule.applyDue(controls, start,
                                std::min<int64_t>(start + request.blockSize, length));
        const auto frames = uint32_t(end - start);
        input.read(block.data(), frames);
        // Works in place on the interleaved block: channel c starts at sample c and steps by the
        // channel count, so with 2 channels the second engine handles samples 1, 3, 5 and so on.
        for (size_t c = 0; c < channels; ++c)
            processMono(engines[c], controls, sampleRate, block.data() + c, block.data() + c,
                        frames, uint32_t(channels));
        writer.write(block.data(), frames);
        progress.update(start + frames);
    }
    writer.commit();
}

} // namespace

// The order follows what each step needs: the channel count and sample rate come from the opened
// input, and the form and settings are checked against them before a render function opens OUT.
void renderWithEngine(const RenderRequest& request) {
    checkDistinctPaths(request.inputPath, request.outputPath);
    const ControlSet controls = controlsFromSettings(request.settings);
    AudioReader input(request.inputPath);
    const EngineProcessor processor = resolveProcessor(request.processor, input.channels());
    refuseUnusableSettings(request.settings, request.timedSettings, input.sampleRate());
    // The sample type and file format are chosen as a pair; the mono form works in single
    // precision only.
    if (processor == EngineProcessor::Stereo64)
        renderStereo<double>(request, controls, input, SampleFormat::Float64);
    else if (processor == EngineProcessor::Stereo32)
        renderStereo<float>(request, controls, input, SampleFormat::Float32);
    else
        renderMono(request, controls, input);
}

} // namespace sorvel::cli
