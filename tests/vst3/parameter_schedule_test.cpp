// A block's parameter changes in frame order: the block is cut where a point
// falls, and each point applies before the frames from its offset on.
#include "tools/vst3host/host_objects.h"
#include "vst3/parameter_schedule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace sorvel::test {
namespace {

using vst3host::ParameterChanges;

// Records the calls made by runBlockWithChanges as one text, so a single comparison covers their
// order, values and frame ranges. A "set" step is a delivered change and a "run" step is a piece
// of the block, given as first frame + count. The tests fill a ParameterChanges list, or pass null
// for none, and compare the text.
std::string schedule(ParameterChanges* changes, int32_t frames) {
    std::string steps;
    vst3::runBlockWithChanges(
        changes, frames,
        [&steps](vst3abi::ParamID id, double value) {
            // Values are written as rounded hundredths, so 0.05 reads as 5 and no binary fraction
            // gets into the expected texts.
            steps +=
                "set " + std::to_string(id) + "=" + std::to_string(std::lround(value * 100)) + "; ";
        },
        [&steps](int32_t first, int32_t count) {
            steps += "run " + std::to_string(first) + "+" + std::to_string(count) + "; ";
        });
    return steps;
}

TEST(ParameterSchedule, CutsTheBlockAtEveryPointInFrameOrder) {
    struct Point {
        vst3abi::ParamID id;
        int32_t offset;
        double value;
    };
    struct Case {
        const char* what;
        std::vector<Point> points;
        int32_t frames;
        const char* steps;
    };
    // In the interleaved case both ids have a point at 40: they are set one after the other, with
    // no empty run between, and the last piece is 64 - 40 = 24 frames.
    const Case cases[] = {
        {"no changes", {}, 64, "run 0+64; "},
        {"one change at the start", {{3, 0, 0.5}}, 64, "set 3=50; run 0+64; "},
        {"two queues interleaved",
         {{1, 10, 0.1}, {1, 40, 0.4}, {2, 20, 0.2}, {2, 40, 0.3}},
         64,
         "run 0+10; set 1=10; run 10+10; set 2=20; run 20+20; set 1=40; set 2=30; run 40+24; "},
        {"points past the end apply after the last frame",
         {{0, 5, 0.05}, {0, 64, 0.64}, {4, 99, 0.99}},
         64,
         "run 0+5; set 0=5; run 5+59; set 0=64; set 4=99; "},
        {"an empty block only delivers", {{5, 0, 0.25}, {5, 7, 0.75}}, 0, "set 5=25; set 5=75; "},
        {"a point before the start", {{6, -3, 0.3}}, 8, "set 6=30; run 0+8; "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParameterChanges changes;
        // Points go in id by id, not by frame, so the order seen in the steps comes from the code
        // under test.
        for (const Point& point : c.points)
            changes.add(point.id, point.offset, point.value);
        EXPECT_EQ(schedule(&changes, c.frames), c.steps);
    }
    EXPECT_EQ(schedule(nullptr, 16), "run 0+16; ");
}

// Queues beyond those followed point by point still end at their last value,
// at the block's start.
TEST(ParameterSchedule, QueuesBeyondTheFollowedOnesApplyAtTheStart) {
    ParameterChanges changes;
    // One queue more than the limit, all with their point at frame 8.
    for (vst3abi::ParamID id = 0; id < vst3abi::ParamID(vst3::kScheduledQueues) + 1; ++id)
        changes.add(id, 8, 0.01 * double(id));
    const std::string steps = schedule(&changes, 16);
    // rfind from position 0 is a prefix test. The expected text takes the limit as 32: id 32 is
    // the extra queue, and its 0.32 is set before the first run although its point lies at frame
    // 8.
    EXPECT_EQ(steps.rfind("set 32=32; run 0+8; ", 0), 0u) << steps;
}

} // namespace
} // namespace sorvel::test
