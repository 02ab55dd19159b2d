// Sorvel.so, loaded by `sorvel render --vst`, on input with NaN and infinity
// bursts and the longest holds: bit for bit what the engine's steps give
// wherever those are finite, and finite everywhere else (the old guard let
// one NaN sample silence the output from 20 s to about 4 minutes later).
#include "tests/support/command_runner.h"
#include "tests/support/passing_guard_engine.h"
#include "tests/support/reference_render.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"
#include "tools/sorvel/files/audio_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace sorvel::test {
namespace {

// Builds a stereo signal with runs of NaN and infinity, renders it through `sorvel` in single and
// then double precision, and compares each result with a reference computed in this process. The
// reference lets non-finite values through, so it also marks where the plug-in's output need only
// be finite. The two sides agree only while the plan, the seed and the command-line options state
// the same settings.
constexpr int kRate = 48000;
constexpr int64_t kFrames = 1000100; // past the first end of a 999999-sample hold

std::vector<double> signalWithBursts() {
    std::vector<double> signal = testSignal(kFrames, 7);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        int64_t start, length;
        double value;
        int channel; // 0 left, 1 right, 2 both
    } bursts[] = {{1000, 1, nan, 0},
                  {2000, 4, inf, 1},
                  {300000, 500, -inf, 2},
                  {700000, 1, nan, 2},
                  {1000090, 3, nan, 1}};
    // Frame i of channel c sits at index 2 * i + c, so the infinity burst at frame 2000 on the
    // right overwrites indexes 4001, 4003, 4005 and 4007. Nothing checks bounds here: a burst must
    // end within kFrames, as the last one does at frame 1000092.
    for (const auto& b : bursts)
        for (int64_t i = b.start; i < b.start + b.length; ++i)
            for (int c = 0; c < 2; ++c)
                if (b.channel == 2 || b.channel == c)
                    signal[size_t(2 * i + c)] = b.value;
    return signal;
}

TEST(VstNonFiniteInput, FiniteWhereTheStepsAreAndIdenticalThere) {
    ASSERT_TRUE(fileExists(SORVEL_VST_SO)) << SORVEL_VST_SO << " was not built";
    const ScratchFolder scratch;
    const std::string& directory = scratch.folder();
    const std::vector<double> signal = signalWithBursts();
    const std::vector<float> singleSignal(signal.begin(), signal.end());
    // These values repeat the block size and the two --set options passed to the command below;
    // change them together.
    RenderPlan plan;
    plan.sampleRate = kRate;
    plan.blockSize = 4096;
    plan.initial.value[kHighMidFreq] = 0.1f;
    plan.initial.value[kLowMidFreq] = 0.1f;
    for (const bool doublePrecision : {false, true}) {
        SCOPED_TRACE(doublePrecision ? "double" : "single");
        const std::string input = directory + "/in.wav", output = directory + "/out.wav";
        if (doublePrecision)
            writeWav(input, signal, 2, kRate);
        else
            writeWav(input, singleSignal, 2, kRate);
        const CommandResult result =
            runCommand({SORVEL_CLI, "render", input, output, "--vst", SORVEL_VST_SO, "--srand",
                        "11", "--block", "4096", "--set", "HMidF=0.1", "--set", "LMidF=0.1",
                        "--precision", doublePrecision ? "double" : "single"});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        // Matches --srand 11, and is repeated for each precision because the earlier reference has
        // already drawn from rand.
        std::srand(11);
        if (doublePrecision) {
            const auto reference = referenceDoublePassingNonFinite(signal, plan, std::rand);
            // Index 1999999 is the right channel of frame 999999. No burst covers that frame, so a
            // non-finite value there has been carried over from an earlier one. Without this check
            // the comparison could pass without ever reaching the case under test.
            EXPECT_FALSE(std::isfinite(reference[2 * size_t(999999) + 1]));
            EXPECT_TRUE(sameWhereFiniteAndFiniteElsewhere(cli::readAudioDouble(output).interleaved,
                                                          reference));
        } else {
            const auto reference = referenceSinglePassingNonFinite(singleSignal, plan, std::rand);
            EXPECT_FALSE(std::isfinite(reference[2 * size_t(999999) + 1]));
            EXPECT_TRUE(sameWhereFiniteAndFiniteElsewhere(cli::readAudioFloat(output).interleaved,
                                                          reference));
        }
    }
}

} // namespace
} // namespace sorvel::test
