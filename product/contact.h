// Where users reach the makers and on what terms they may use the product:
// the homepage, the support address and the licence that plug-in
// descriptions (LV2 doap, the VST3 factory, moduleinfo.json) carry.
#pragma once

#include "product/text.h"

namespace sorvel::product {

inline constexpr char kHomepage[] = "https://quellbrook.invalid/sorvel";
inline constexpr char kSupportEmail[] = "maintainers@quellbrook.invalid";
inline constexpr auto kSupportMailto = joinText("mailto", ":", kSupportEmail);
inline constexpr char kLicenseName[] = "MIT";
inline constexpr char kLicenseUri[] = "http://opensource.org/licenses/MIT";

} // namespace sorvel::product
