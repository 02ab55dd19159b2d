// One bit-exactness case shared by the three binaries' render tests: which
// precision, block size and control changes a host run uses, and the same
// changes as command-line arguments.
#pragma once

#include "tests/support/reference_render.h"

#include <ostream>
#include <string>
#include <vector>

namespace sorvel::test {

using hostcore::NamedControlChange;

struct RenderCase {
    const char* description;
    bool doublePrecision;
    int32_t blockSize;
    std::vector<NamedControlChange> changes; // frame 0: --set, otherwise --set-at
};

inline constexpr int kTestRate = 48000;
inline constexpr int64_t kTestFrames = 6000;

// Single and double precision, blocks of odd and even size with changes that
// cut blocks short, and a change of every kind of control.
std::vector<RenderCase> standardRenderCases();

// --block, --precision, --set and --set-at arguments for the case.
std::vector<std::string> hostArguments(const RenderCase& c);

RenderPlan planFor(const RenderCase& c);

std::string caseName(const RenderCase& c);

inline void PrintTo(const RenderCase& c, std::ostream* out) {
    *out << c.description;
}

} // namespace sorvel::test
