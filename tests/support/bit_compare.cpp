/*
 * Compares sample arrays by their bits and reports the result as a gtest assertion, so a failed
 * check says how many samples differ and shows the first pair. The public overloads only select
 * the sample type; the vector forms check the sizes and then use the same comparison as the
 * pointer forms. Working on bits separates 0.0 from -0.0 and lets identical NaNs match.
 */
#include "tests/support/bit_compare.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace sorvel::test {
namespace {

// The bits in hex, then the value with enough digits to tell neighbours apart.
std::string described(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    char text[64];
    // Nine significant digits identify any float uniquely; the double version needs 17.
    std::snprintf(text, sizeof text, "0x%08" PRIx32 " (%.9g)", bits, double(value));
    return text;
}

std::string described(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    char text[64];
    std::snprintf(text, sizeof text, "0x%016" PRIx64 " (%.17g)", bits, value);
    return text;
}

// The counter is incremented only when a pair differs, and its old value is 0 just once, so first
// keeps the earliest index. A count of 0 succeeds without reading either array.
template <typename Sample>
::testing::AssertionResult compare(const Sample* a, const Sample* b, size_t count) {
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < count; ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(Sample)) != 0 && differing++ == 0)
            first = i;
    if (differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << differing << " of " << count << " samples differ; the first at index " << first
           << ": " << described(a[first]) << " vs " << described(b[first]);
}

// Sizes are checked first because compare reads the same number of samples from both sides.
template <typename Sample>
::testing::AssertionResult compareVectors(const std::vector<Sample>& a,
                                          const std::vector<Sample>& b) {
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes differ: " << a.size() << " vs " << b.size();
    return compare(a.data(), b.data(), a.size());
}

} // namespace

::testing::AssertionResult bitsEqual(const float* a, const float* b, size_t count) {
    return compare(a, b, count);
}

::testing::AssertionResult bitsEqual(const double* a, const double* b, size_t count) {
    return compare(a, b, count);
}

::testing::AssertionResult bitsEqual(const std::vector<float>& a, const std::vector<float>& b) {
    return compareVectors(a, b);
}

::testing::AssertionResult bitsEqual(const std::vector<double>& a, const std::vector<double>& b) {
    return compareVectors(a, b);
}

} // namespace sorvel::test
