// How the Audio Unit registers itself. The code and the generated bundle
// description (Info.plist) both read these constants, so they cannot differ.
// Kit-free on purpose: the bundle generator includes it on its own.
#pragma once

#include <cstdint>

namespace sorvel::au {

inline constexpr char kComponentTypeCode[] = "aufx"; // an effect
inline constexpr char kComponentSubtypeCode[] = "Srvl";
inline constexpr char kComponentManufacturerCode[] = "Qlbk";
inline constexpr char kDisplayName[] = "quellbrook: Sorvel";
inline constexpr char kComponentDescription[] = "Four-band equalizer";
inline constexpr char kEntryPointName[] = "SorvelEntry";        // Component Manager
inline constexpr char kFactoryFunctionName[] = "SorvelFactory"; // AudioComponents entry
inline constexpr char kBundleExecutable[] = "Sorvel";
inline constexpr char kBundleIdentifier[] = "com.quellbrook.audiounit.Sorvel";

// Major number in the high 16 bits, then one byte each for minor and revision.
inline constexpr uint32_t kVersionMajor = 1, kVersionMinor = 0, kVersionRevision = 0;
inline constexpr uint32_t kComponentVersion =
    (kVersionMajor << 16) | (kVersionMinor << 8) | kVersionRevision;
static_assert(kComponentVersion == 0x00010000u, "version 1.0.0");

constexpr uint32_t fourCharCode(const char (&code)[5]) {
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
           (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

} // namespace sorvel::au
