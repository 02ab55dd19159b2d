// The seeds of the Windows plug-ins come from this generator.
#include "platform/msvcrt_random.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace sorvel::platform {
namespace {

TEST(MsvcrtRandom, FirstResultsOfAFreshRunTime) {
    std::atomic<uint32_t> state{kMsvcrtRandomInitialState};
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected)
        EXPECT_EQ(drawMsvcrtRandom(state), value);
}

TEST(MsvcrtRandom, ResultsAreFifteenBits) {
    std::atomic<uint32_t> state{kMsvcrtRandomInitialState};
    for (int i = 0; i < 100000; ++i) {
        const int value = drawMsvcrtRandom(state);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 0x7fff);
    }
}

// Threads drawing at once still walk the one sequence: no state is used twice.
TEST(MsvcrtRandom, ConcurrentDrawsTakeDistinctSteps) {
    std::atomic<uint32_t> state{kMsvcrtRandomInitialState};
    constexpr int kPerThread = 5000;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&state] {
            for (int i = 0; i < kPerThread; ++i)
                drawMsvcrtRandom(state);
        });
    for (std::thread& thread : threads)
        thread.join();
    uint32_t expected = kMsvcrtRandomInitialState;
    for (int i = 0; i < 4 * kPerThread; ++i)
        expected = nextMsvcrtRandomState(expected);
    EXPECT_EQ(state.load(), expected);
}

} // namespace
} // namespace sorvel::platform
