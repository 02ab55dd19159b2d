/*
 * Renders a raw signal through an external host for each standard case and compares the result bit
 * for bit with a reference computed here. Every case rewrites the input in its own precision,
 * starts the host as a new process and reads the output back in that precision. The signal is the
 * same for all cases; only the settings and sample type vary.
 */
#include "tests/support/raw_host_render_check.h"

#include "tests/support/bit_compare.h"
#include "tests/support/command_runner.h"
#include "tests/support/render_case.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

namespace sorvel::test {

void expectRawHostRendersMatchEngine(const std::vector<std::string>& launcher,
                                     const std::vector<std::string>& pluginArguments,
                                     const std::string& environment) {
    const ScratchFolder scratch;
    const std::string& directory = scratch.folder();
    const std::vector<double> signal = testSignal(kTestFrames, 7);
    const std::vector<float> singleSignal(signal.begin(), signal.end());
    const std::string input = directory + "/in.raw", output = directory + "/out.raw";

    for (const RenderCase& c : standardRenderCases()) {
        SCOPED_TRACE(c.description);
        if (c.doublePrecision)
            writeRaw(input, signal);
        else
            writeRaw(input, singleSignal);
        // Copied for each case, so one case's arguments do not pile up in the next.
        std::vector<std::string> command = launcher;
        command.insert(command.end(), {"render", input, output});
        command.insert(command.end(), pluginArguments.begin(), pluginArguments.end());
        // writeRaw is given no sample rate, so the host has to be told it here.
        command.insert(command.end(), {"--rate", std::to_string(kTestRate)});
        const auto extra = hostArguments(c);
        command.insert(command.end(), extra.begin(), extra.end());
        const CommandResult result = runCommand(command, environment);
        ASSERT_EQ(result.exitCode, 0) << result.output;

        // The generator keeps its state between cases, so it is restarted for each one, matching
        // the host's fresh process.
        resetWindowsRand();
        if (c.doublePrecision)
            EXPECT_TRUE(bitsEqual(readRaw<double>(output),
                                  referenceDouble(signal, planFor(c), windowsRand)));
        else
            EXPECT_TRUE(bitsEqual(readRaw<float>(output),
                                  referenceSingle(singleSignal, planFor(c), windowsRand)));
    }
}

} // namespace sorvel::test
