// floor and fmod on doubles from the bits and exact integer arithmetic. The
// display text must not depend on a platform's mathematics library (mingw's
// and glibc's differ, and the Windows plug-ins link none).
#pragma once

namespace sorvel::platform {

// floor(x) for every double, NaN and infinities passed through.
double exactFloor(double x) noexcept;

// fmod(x, y) for y > 0 finite: the exact remainder with the sign of x.
// NaN for a NaN or infinite x and for a NaN y.
double exactRemainder(double x, double y) noexcept;

} // namespace sorvel::platform
