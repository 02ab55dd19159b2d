// The wide forms' crossover step against cascade.h's, lane by lane, on the
// states where taking the curve with the replaced point instead of the new
// one would change bits: a new point that is not finite, and a zero old + mid
// whose sign the new point decides. Whole renders almost never reach these.
#include "engine/coefficients.h"
#include "engine/engine_form.h"
#include "engine/extended_dither.h"
#include "product/parameters.h"
#include "tests/engine/wide/crossover_probe.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace sorvel {
namespace {

using test::CrossoverOutcome;
using test::CrossoverProbe;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Case {
    const char* name;
    CrossoverProbe probe;
};

std::vector<Case> cases() {
    const CrossoverMemory<double> calm = {
        {0.25, -0.5, 0.125}, {0.5, -0.25, 0.75}, {0.375, 0.5, -0.625}, {0.25, 0.125, -0.5}};
    std::vector<Case> table;
    // Hold ends in lanes 0 and 2, not in lane 1, with a plain input.
    table.push_back({"plain", {calm, {true, false, true}, {0.0, 0.4, 0.0}, {0.3, -0.2, 0.9}}});
    // An infinite input makes the new point infinite: the curve is NaN.
    table.push_back(
        {"infinite new point", {calm, {true, true, false}, {0.0, 0.0, 0.6}, {kInf, -kInf, kInf}}});
    table.push_back(
        {"NaN new point", {calm, {false, true, true}, {0.2, 0.0, 0.0}, {1.0, kNaN, -kNaN}}});
    // old + mid is -0 after the shift and the new point is negative: the sum
    // of the zeros is -0 only with the new point's sign.
    CrossoverMemory<double> zeros = {
        {-0.5, -0.5, -0.5}, {-0.0, -0.0, 0.0}, {-0.0, 0.0, -0.0}, {1.0, 1.0, 1.0}};
    table.push_back(
        {"signed zero", {zeros, {true, true, true}, {0.0, 0.0, 0.0}, {-0.5, 0.5, -0.5}}});
    // The replaced point is infinite, the new one finite.
    CrossoverMemory<double> infiniteNew = calm;
    infiniteNew.pointNew[0] = kInf;
    infiniteNew.pointNew[1] = -kInf;
    infiniteNew.pointNew[2] = kNaN;
    table.push_back({"infinite replaced point",
                     {infiniteNew, {true, true, false}, {0.0, 0.0, 0.3}, {0.1, 0.2, 0.3}}});
    return table;
}

void expectSameBits(const CrossoverOutcome& wide, const CrossoverMemory<double>& memory,
                    const double (&smooth)[kNumStages]) {
    EXPECT_EQ(std::memcmp(&wide.memory, &memory, sizeof memory), 0);
    for (int s = 0; s < kNumStages; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(std::memcmp(&wide.smooth[s], &smooth[s], sizeof(double)), 0)
            << wide.smooth[s] << " against " << smooth[s];
    }
}

TEST(PipelinedCrossover, EveryLaneGivesTheBitsOfTheScalarStep) {
    using Probe = CrossoverOutcome (*)(const CrossoverProbe&, const BlockCoefficients&, int);
    const struct {
        EngineForm form;
        const char* name;
        Probe probe;
    } probes[] = {{EngineForm::kAvx2, "avx2", test::probeCrossoverAvx2},
                  {EngineForm::kAvx512, "avx512 per-channel", test::probeCrossoverAvx512Mono}};
    ControlSet controls = defaultControls();
    controls.value[kHighMidFreq] = 0.3f;
    const BlockCoefficients c = computeBlockCoefficients(controls, 44100.0);
    int ran = 0;
    for (const auto& p : probes) {
        if (!engineFormRuns(p.form))
            continue;
        ++ran;
        for (const Case& test : cases())
            for (int k = 0; k < kNumCrossovers; ++k) {
                SCOPED_TRACE(std::string(p.name) + ", " + test.name + ", crossover " +
                             std::to_string(k + 1));
                CrossoverMemory<double> memory = test.probe.memory;
                double smooth[kNumStages];
                for (int s = 0; s < kNumStages; ++s)
                    smooth[s] = detail::runCrossover(memory, s, c, k, test.probe.fire[s],
                                                     test.probe.t[s], test.probe.input[s]);
                expectSameBits(p.probe(test.probe, c, k), memory, smooth);
            }
    }
    if (ran == 0)
        GTEST_SKIP() << "this processor runs no wide form";
}

// Where a hold has just ended, the chunked forms take the curve without its
// products by u = 1 and the second product by t = +0: the same bits for
// every point, signed zeros, infinities and sums that overflow included, and
// NaN where the full curve gives NaN. Which of two NaNs that meet in a sum
// comes out is the compiler's choice of operand order, here as everywhere.
TEST(PipelinedCrossover, CurveAtAHoldsStartKeepsTheFullCurvesBits) {
    if (!engineFormRuns(EngineForm::kAvx2))
        GTEST_SKIP() << "this processor does not run the avx2 form";
    const double values[] = {0.0, -0.0, 1.5, -0.75, 1e308, -1e308, kInf, -kInf, kNaN, 5e-324};
    std::vector<std::array<double, 3>> points;
    for (const double pointOld : values)
        for (const double pointMid : values)
            for (const double pointNew : values)
                points.push_back({pointOld, pointMid, pointNew});
    for (const double scale : {0.83, -2.0}) {
        for (size_t first = 0; first < points.size(); first += 4) {
            double pointOld[4], pointMid[4], pointNew[4];
            for (size_t lane = 0; lane < 4; ++lane) {
                const std::array<double, 3>& p = points[(first + lane) % points.size()];
                pointOld[lane] = p[0];
                pointMid[lane] = p[1];
                pointNew[lane] = p[2];
            }
            const test::HoldStartCurves curves =
                test::probeHoldStartCurvesAvx2(pointOld, pointMid, pointNew, scale);
            for (size_t lane = 0; lane < 4; ++lane) {
                SCOPED_TRACE(testing::Message()
                             << "old " << pointOld[lane] << ", mid " << pointMid[lane] << ", new "
                             << pointNew[lane] << ", scale " << scale);
                if (std::isnan(curves.full[lane]))
                    EXPECT_TRUE(std::isnan(curves.shortened[lane])) << curves.shortened[lane];
                else
                    EXPECT_EQ(
                        std::memcmp(&curves.full[lane], &curves.shortened[lane], sizeof(double)), 0)
                        << curves.full[lane] << " against " << curves.shortened[lane];
            }
        }
    }
}

// The per-channel output step of channel pairs takes four dither sums'
// single-precision roundings as they are only where the scalar step would:
// in single precision's normal range and not next to a rounding boundary.
// Renders almost never come that close to a boundary, so the sums here do.
TEST(PipelinedCrossover, PairOutputStepsKeepTheScalarBoundaryTest) {
    if (!engineFormRuns(EngineForm::kAvx2))
        GTEST_SKIP() << "this processor does not run the avx2 form";
    const auto inRange = [](double sum) {
        const double magnitude = std::fabs(sum);
        return magnitude >= 0x1p-126 && magnitude < 0x1p128;
    };
    std::vector<double> sums = {0.0,
                                -0.0,
                                1e-300,
                                0x1p-127,
                                0x1p-126,
                                0x1p128,
                                -0x1p128,
                                kInf,
                                -kInf,
                                kNaN,
                                3.4028234663852886e38};
    // Single-precision rounding boundaries (halfway between two floats) and
    // the double values up to eight units either side, across the range.
    for (const double base : {0x1p-126, 1.0, -1.5, 0x1.fffffep127, 12345.678, -0x1p-100}) {
        const double unit = std::fabs(base) * 0x1p-23;
        const double boundary = double(float(base)) + unit / 2;
        for (int step = -8; step <= 8; ++step) {
            double sum = boundary;
            for (int k = 0; k < std::abs(step); ++k)
                sum = std::nextafter(sum, step < 0 ? -kInf : kInf);
            sums.push_back(sum);
        }
    }
    for (const double sum : sums) {
        SCOPED_TRACE(sum);
        const bool scalarTakesItAsIs = inRange(sum) && !nearSingleRoundingBoundary(sum);
        const double alone[4] = {sum, sum, sum, sum};
        EXPECT_EQ(test::probeClearOfSingleRoundingBoundariesAvx2(alone), scalarTakesItAsIs);
        // One such lane among ordinary ones decides for all four.
        const double mixed[4] = {0.25, -0.75, sum, 3.0};
        EXPECT_EQ(test::probeClearOfSingleRoundingBoundariesAvx2(mixed), scalarTakesItAsIs);
    }
}

} // namespace
} // namespace sorvel
