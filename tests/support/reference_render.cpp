/*
 * Renders interleaved stereo audio through the engine block by block, giving tests an output to
 * compare against. The four public renders share one loop and differ only in sample type and in
 * the process function they hand it. Each call resets an engine of its own, so no engine state
 * carries over from one render to the next. The rand generator does keep its state between calls,
 * so a test that needs the sequence from its start must reset it first.
 */
#include "tests/support/reference_render.h"

#include "engine/stereo_engine.h"
#include "tests/support/passing_guard_engine.h"

#include <algorithm>
#include <cmath>

namespace sorvel::test {
namespace {

uint32_t windowsRandState = 1;

template <typename Sample, typename Process>
std::vector<Sample> renderReference(const std::vector<Sample>& interleaved, const RenderPlan& plan,
                                    RandomDraw draw, Process process) {
    StereoEngine engine;
    resetStereoEngine(engine, draw);
    ControlSet controls = plan.initial;
    const int64_t frames = int64_t(interleaved.size() / 2);
    std::vector<Sample> output(interleaved.size());
    std::vector<Sample> left(size_t(plan.blockSize)), right(size_t(plan.blockSize));
    size_t nextChange = 0;
    for (int64_t start = 0; start < frames;) {
        // Applies what is due at or before this frame, so changes that share a frame all land
        // before the block runs. The list must be sorted: an early change placed behind a later
        // one would wait for it.
        for (; nextChange < plan.changes.size() && plan.changes[nextChange].frame <= start;
             ++nextChange)
            controls.value[plan.changes[nextChange].control] = plan.changes[nextChange].value;
        // With blocks of 512 and a change at 1234 the blocks are 0-512, 512-1024, 1024-1234 and
        // 1234-1746: the grid restarts at the change. The next pending change lies beyond start,
        // so the loop advances as long as blockSize is positive.
        int64_t end = std::min<int64_t>(start + plan.blockSize, frames);
        if (nextChange < plan.changes.size())
            end = std::min(end, plan.changes[nextChange].frame);
        const auto count = size_t(end - start);
        for (size_t i = 0; i < count; ++i) {
            left[i] = interleaved[2 * (size_t(start) + i)];
            right[i] = interleaved[2 * (size_t(start) + i) + 1];
        }
        const Sample* inputs[2] = {left.data(), right.data()};
        // The same buffers serve as input and output, so the engine works in place; the caller's
        // samples were copied out above and stay as they were.
        Sample* outputs[2] = {left.data(), right.data()};
        process(engine, controls, plan.sampleRate, inputs, outputs, int32_t(count));
        for (size_t i = 0; i < count; ++i) {
            output[2 * (size_t(start) + i)] = left[i];
            output[2 * (size_t(start) + i) + 1] = right[i];
        }
        start = end;
    }
    return output;
}

} // namespace

std::vector<float> referenceSingle(const std::vector<float>& interleaved, const RenderPlan& plan,
                                   RandomDraw draw) {
    return renderReference(interleaved, plan, draw, processStereoSingle);
}

std::vector<double> referenceDouble(const std::vector<double>& interleaved, const RenderPlan& plan,
                                    RandomDraw draw) {
    return renderReference(interleaved, plan, draw, processStereoDouble);
}

std::vector<float> referenceSinglePassingNonFinite(const std::vector<float>& interleaved,
                                                   const RenderPlan& plan, RandomDraw draw) {
    return renderReference(interleaved, plan, draw, processStereoSinglePassingNonFinite);
}

std::vector<double> referenceDoublePassingNonFinite(const std::vector<double>& interleaved,
                                                    const RenderPlan& plan, RandomDraw draw) {
    return renderReference(interleaved, plan, draw, processStereoDoublePassingNonFinite);
}

void resetWindowsRand() {
    windowsRandState = 1;
}

int windowsRand() {
    // Unsigned arithmetic wraps at 32 bits, which the sequence relies on. From state 1 this gives
    // 2745024, and its bits 16 to 30 are 41.
    windowsRandState = windowsRandState * 214013u + 2531011u;
    return int((windowsRandState >> 16) & 0x7fffu);
}

std::vector<double> testSignal(int64_t frames, uint32_t seed) {
    std::vector<double> signal(size_t(frames) * 2);
    // The lowest bit is forced on, so seeds 2 and 3 give the same signal.
    uint32_t state = seed | 1u;
    for (int64_t i = 0; i < frames; ++i) {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits scaled to the range from -0.5 up to, but not including, 0.5. The state
        // advances in silent frames too, so the silence does not shift the later noise.
        const double noise = double(state >> 8) / double(1u << 24) - 0.5;
        const double t = double(i);
        double l = 0.4 * std::sin(t * 0.031) + 0.2 * std::sin(t * 0.4) + 0.1 * noise;
        double r = 0.3 * std::sin(t * 0.007 + 1.0) + 0.25 * noise;
        // A stretch of exact silence and one below the guard's threshold.
        if (i % 1000 >= 300 && i % 1000 < 360)
            l = r = 0.0;
        if (i % 1000 >= 700 && i % 1000 < 720)
            l = 1e-30, r = -1e-25;
        signal[2 * size_t(i)] = l;
        signal[2 * size_t(i) + 1] = r;
    }
    return signal;
}

} // namespace sorvel::test
