// Sorvel.so loaded by `sorvel render --vst` renders exactly what the engine's
// stereo forms compute for the same seeds: glibc's rand after srand(N).
#include "tests/support/cli_render_check.h"
#include "tests/support/render_case.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

namespace sorvel::test {
namespace {

const std::vector<unsigned> kSeeds = {1, 20261216};

class LinuxPluginRenderTest : public ::testing::TestWithParam<RenderCase> {};

TEST_P(LinuxPluginRenderTest, MatchesTheEngineBitForBit) {
    const RenderCase& c = GetParam();
    ASSERT_TRUE(fileExists(SORVEL_VST_SO)) << SORVEL_VST_SO << " was not built";
    expectCliRenderMatchesEngine(SORVEL_CLI, c, {"--vst", SORVEL_VST_SO}, kSeeds);
}

INSTANTIATE_TEST_SUITE_P(Cases, LinuxPluginRenderTest, ::testing::ValuesIn(standardRenderCases()),
                         [](const auto& testInfo) { return caseName(testInfo.param); });

} // namespace
} // namespace sorvel::test
