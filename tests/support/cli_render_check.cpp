/*
 * Runs the command line tool over one stereo WAV file, once per seed, and compares each output bit
 * for bit with samples computed in this process. The tool's run and the reference get the same
 * signal, render case and seed, so they must agree exactly. The input is written once, while every
 * seed reuses the same output path.
 */
#include "tests/support/cli_render_check.h"

#include "tests/support/bit_compare.h"
#include "tests/support/command_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"
#include "tools/sorvel/files/audio_file.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace sorvel::test {

void expectCliRenderMatchesEngine(const std::string& sorvel, const RenderCase& c,
                                  const std::vector<std::string>& pluginArguments,
                                  const std::vector<unsigned>& seeds) {
    const ScratchFolder scratch;
    const std::string& directory = scratch.folder();
    const std::vector<double> signal = testSignal(kTestFrames, 99);
    const std::string input = directory + "/in.wav", output = directory + "/out.wav";
    const std::vector<float> singleSignal(signal.begin(), signal.end());
    // The file and the reference below take the same vector, double or narrowed to float, so both
    // start from equal samples.
    if (c.doublePrecision)
        writeWav(input, signal, 2, kTestRate);
    else
        writeWav(input, singleSignal, 2, kTestRate);

    for (unsigned seed : seeds) {
        SCOPED_TRACE("srand " + std::to_string(seed));
        std::vector<std::string> command = {sorvel, "render", input, output};
        command.insert(command.end(), pluginArguments.begin(), pluginArguments.end());
        command.insert(command.end(), {"--srand", std::to_string(seed)});
        const auto arguments = hostArguments(c);
        command.insert(command.end(), arguments.begin(), arguments.end());
        const CommandResult result = runCommand(command);
        // A failed assertion returns from the function, so an output left by an earlier seed is
        // never compared.
        ASSERT_EQ(result.exitCode, 0) << result.output;

        // Seeded just before the reference, which draws from std::rand, so one seed's draws cannot
        // shift the next.
        std::srand(seed);
        if (c.doublePrecision) {
            const auto expected = referenceDouble(signal, planFor(c), std::rand);
            EXPECT_TRUE(bitsEqual(cli::readAudioDouble(output).interleaved, expected));
        } else {
            const auto expected = referenceSingle(singleSignal, planFor(c), std::rand);
            EXPECT_TRUE(bitsEqual(cli::readAudioFloat(output).interleaved, expected));
        }
    }
}

} // namespace sorvel::test
