// Sample-for-sample comparison of bits, for renders that must be exact. A
// failure names the first differing index with both values in hex (and as
// numbers), and how many samples differ in all. NaN payloads and the sign of
// zero count: equal bits, not equal values.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace sorvel::test {

::testing::AssertionResult bitsEqual(const float* a, const float* b, size_t count);
::testing::AssertionResult bitsEqual(const double* a, const double* b, size_t count);

// Sizes must match as well.
::testing::AssertionResult bitsEqual(const std::vector<float>& a, const std::vector<float>& b);
::testing::AssertionResult bitsEqual(const std::vector<double>& a, const std::vector<double>& b);

} // namespace sorvel::test
