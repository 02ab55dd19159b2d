// Correctly rounded cube of a double.
//
// The gains need x^3. Library pow functions differ in their last bit between
// glibc, mingw (x87 code whose result follows the caller's precision control)
// and Apple's libm, which would make the plug-ins sound different per
// platform. The exact product rounded once is what a correctly rounded pow
// returns, and it needs nothing but integer arithmetic.
#pragma once

namespace sorvel {

double exactCube(double value) noexcept;

} // namespace sorvel
