/*
 * Holds the table of render cases and turns a case into its two equivalent forms: arguments for a
 * host run and a plan for the reference render. Both forms split the changes the same way, frame 0
 * as starting values and later frames as timed changes. A change to that split has to be made in
 * both, or the two renders no longer describe the same run.
 */
#include "tests/support/render_case.h"
#include "product/parameters.h"

#include <algorithm>
#include <cstdio>

namespace sorvel::test {

std::vector<RenderCase> standardRenderCases() {
    // The frames are chosen within kTestFrames and off the block grid: with blocks of 97, the
    // change at 1234 cuts the block that began at 1164 down to 70 frames.
    const std::vector<NamedControlChange> changes = {
        {0, "High", 0.8f},     {0, "BassF", 0.3f},   {1234, "LMid", 0.15f},
        {1234, "HMidF", 0.9f}, {3001, "Bass", 1.0f}, {4500, "High", 0.0f},
    };
    return {
        {"single_block_512", false, 512, changes}, {"single_block_97", false, 97, changes},
        {"single_defaults_block_1", false, 1, {}}, {"double_block_512", true, 512, changes},
        {"double_block_333", true, 333, changes},
    };
}

std::vector<std::string> hostArguments(const RenderCase& c) {
    std::vector<std::string> arguments = {"--block", std::to_string(c.blockSize), "--precision",
                                          c.doublePrecision ? "double" : "single"};
    for (const NamedControlChange& change : c.changes) {
        char value[64];
        // Nine significant digits are enough for a float to come back from text with the same
        // bits.
        std::snprintf(value, sizeof value, "%.9g", double(change.value));
        if (change.frame == 0) {
            arguments.insert(arguments.end(), {"--set", change.control + "=" + value});
        } else {
            arguments.insert(arguments.end(), {"--set-at", std::to_string(change.frame) + ":" +
                                                               change.control + "=" + value});
        }
    }
    return arguments;
}

RenderPlan planFor(const RenderCase& c) {
    RenderPlan plan;
    plan.sampleRate = kTestRate;
    plan.blockSize = c.blockSize;
    for (const NamedControlChange& change : c.changes) {
        const int32_t index = parameterIndexByName(change.control.c_str());
        if (change.frame == 0)
            plan.initial.value[index] = change.value;
        else
            plan.changes.push_back({change.frame, index, change.value});
    }
    // The sort is stable, so when one control changes twice on a frame, the change listed last
    // wins in the reference.
    std::stable_sort(
        plan.changes.begin(), plan.changes.end(),
        [](const ParameterChange& a, const ParameterChange& b) { return a.frame < b.frame; });
    return plan;
}

std::string caseName(const RenderCase& c) {
    return c.description;
}

} // namespace sorvel::test
