// A fixed amount of work for one block processor in one engine form, for
// counting instructions per frame under callgrind
// (tools/count-instructions.sh): a figure that does not move with the load
// on the machine, unlike the timings of engine_bench.cpp.
//
//   sorvel_engine_frames FORM PROCESSOR BLOCKS
//   FORM: baseline | avx2 | avx512;
//   PROCESSOR: stereo32 | stereo64 | perChannel | channelPair
#include "engine/engine_form.h"
#include "engine/mono_engine.h"
#include "engine/stereo_engine.h"
#include "product/parameters.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kBlock = 512;

// Sums a slow sine of amplitude 0.5 and a fast one of 0.1, so samples stay within about 0.6 of
// zero. The phase shifts only the slow sine, which is enough to make the left and right signals
// differ.
std::vector<float> testSignal(double phase) {
    std::vector<float> s(kBlock);
    for (int i = 0; i < kBlock; ++i)
        s[size_t(i)] = float(0.5 * std::sin(0.02 * i + phase) + 0.1 * std::sin(0.9 * i));
    return s;
}

} // namespace

int main(int argc, char** argv) {
    using namespace sorvel;
    EngineForm form = EngineForm::kBaseline;
    // atoi gives 0 for text that is not a number, so a bad count and a wrong number of arguments
    // both end in the usage message below.
    const int blocks = argc == 4 ? std::atoi(argv[3]) : 0;
    if (argc != 4 || !engineFormByName(argv[1], form) || blocks <= 0) {
        std::fprintf(
            stderr,
            "usage: %s baseline|avx2|avx512 stereo32|stereo64|perChannel|channelPair BLOCKS\n",
            argv[0]);
        return 2;
    }
    // Comes before any engine exists, so set-up and processing both run in the chosen form. Exit
    // code 3 lets a script tell an unavailable form from wrong usage, which returns 2.
    if (!forceEngineForm(form)) {
        std::fprintf(stderr, "this processor does not run the %s form\n", argv[1]);
        return 3;
    }
    // The engine benchmark's custom setting.
    ControlSet controls = defaultControls();
    const float values[kNumParameters] = {0.8f, 0.3f, 0.65f, 0.9f, 0.2f, 0.7f, 0.4f, 0.85f};
    std::memcpy(controls.value, values, sizeof values);
    const double rate = 44100.0;
    const std::vector<float> l = testSignal(0), r = testSignal(1);
    // Widened from the same floats, so stereo32 and stereo64 process equal input.
    const std::vector<double> dl(l.begin(), l.end()), dr(r.begin(), r.end());
    std::vector<float> outL(kBlock), outR(kBlock);
    std::vector<double> doubleL(kBlock), doubleR(kBlock);

    if (std::strcmp(argv[2], "perChannel") == 0) {
        MonoEngine engine;
        // Nothing here calls srand, so rand yields the same sequence on each run with the same C
        // library.
        resetMonoEngine(engine, std::rand);
        // The same block is fed again while the engine carries its state along: 1000 blocks make
        // 512,000 frames of one channel.
        for (int b = 0; b < blocks; ++b)
            processMono(engine, controls, rate, l.data(), outL.data(), kBlock, 1);
    } else if (std::strcmp(argv[2], "channelPair") == 0) {
        MonoEngine first, second;
        resetMonoEngine(first, std::rand);
        resetMonoEngine(second, std::rand);
        // Static storage keeps the scratch off the stack; one object serves each call in turn.
        static ChunkScratch scratch;
        for (int b = 0; b < blocks; ++b)
            processMonoPair(first, second, scratch, controls, rate, l.data(), outL.data(), r.data(),
                            outR.data(), kBlock, 1);
    } else if (std::strcmp(argv[2], "stereo32") == 0 || std::strcmp(argv[2], "stereo64") == 0) {
        StereoEngine engine;
        resetStereoEngine(engine, std::rand);
        const float* in[2] = {l.data(), r.data()};
        float* out[2] = {outL.data(), outR.data()};
        const double* inD[2] = {dl.data(), dr.data()};
        double* outD[2] = {doubleL.data(), doubleR.data()};
        for (int b = 0; b < blocks; ++b)
            if (argv[2][6] == '3')
                processStereoSingle(engine, controls, rate, in, out, kBlock);
            else
                processStereoDouble(engine, controls, rate, inD, outD, kBlock);
    } else {
        std::fprintf(stderr, "unknown processor %s\n", argv[2]);
        return 2;
    }
    // Printing the last samples makes the output observable. The buffer that the chosen processor
    // leaves alone still holds its initial zeros, so stereo64 prints 0 first and the others print
    // 0 second.
    std::printf("%g %g\n", double(outL[kBlock - 1]), doubleL[kBlock - 1]);
    return 0;
}
