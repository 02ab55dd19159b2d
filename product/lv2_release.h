// The product version as LV2 numbers it. LV2 versions have no major number,
// and an odd minor or micro, or a minor of 0, marks a development release
// that hosts should hide from users. So minor = 2 * (100 * major + minor) and
// micro = 2 * patch: even, non-zero from 0.1.0 on, and rising with every
// release while the minor stays below 100.
#pragma once

#include "product/version.h"

namespace sorvel::product {

static_assert(kVersionMinor < 100, "the LV2 minor holds the product's major and minor");
inline constexpr unsigned kLv2MinorVersion = 2 * (100 * kVersionMajor + kVersionMinor);
inline constexpr unsigned kLv2MicroVersion = 2 * kVersionPatch;
static_assert(kLv2MinorVersion != 0 && kLv2MinorVersion % 2 == 0 && kLv2MicroVersion % 2 == 0,
              "a release, which hosts show");

} // namespace sorvel::product
