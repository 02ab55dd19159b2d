#include "engine/bits.h"
#include "engine/exact_cube.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace sorvel {
namespace {

// The table was computed with exact rational arithmetic, independently of the
// engine: control-range gains, random doubles over the exponent range, results
// in the subnormal range, overflow and the edges.
TEST(ExactCube, MatchesExactArithmeticRoundedOnce) {
    std::ifstream table(SORVEL_TEST_DATA "/cube_table.txt");
    ASSERT_TRUE(table) << "missing cube table";
    std::string line;
    int checked = 0;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string valueText, cubeText;
        fields >> valueText >> cubeText;
        const double value = std::strtod(valueText.c_str(), nullptr);
        const double expected = std::strtod(cubeText.c_str(), nullptr);
        SCOPED_TRACE(line);
        ASSERT_EQ(bitsOf(exactCube(value)), bitsOf(expected));
        ++checked;
    }
    EXPECT_GT(checked, 10000);
}

TEST(ExactCube, SpecialValues) {
    EXPECT_EQ(bitsOf(exactCube(0.0)), bitsOf(0.0));
    EXPECT_EQ(bitsOf(exactCube(-0.0)), bitsOf(-0.0));
    EXPECT_EQ(exactCube(INFINITY), INFINITY);
    EXPECT_EQ(exactCube(-INFINITY), -INFINITY);
    EXPECT_TRUE(std::isnan(exactCube(NAN)));
    EXPECT_EQ(exactCube(-2.0), -8.0);
    EXPECT_EQ(exactCube(1.5), 3.375);
}

} // namespace
} // namespace sorvel
