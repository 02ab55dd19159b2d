// Who the product is, in every format's terms. Front ends, the bundle
// generators, the build (cmake/ProductIdentity.cmake), the command-line tool
// and packaging read these; nothing else spells the name, the vendor, the
// version, an ID, a URI or a bundle identifier.
#pragma once

#include "product/text.h"
#include "product/version.h"

#include <cstdint>

namespace sorvel::product {

inline constexpr char kName[] = "Sorvel";
inline constexpr char kVendor[] = "quellbrook";
inline constexpr char kDescription[] = "Four-band equalizer";

// Hosts show the vendor with the name, each format in its own convention:
// VST lists "vendor name" as the product string, Audio Units are named
// "vendor: name". One rule, one separator per format.
template <std::size_t Separator>
constexpr auto vendorAndName(const char (&separator)[Separator]) noexcept {
    return joinText(kVendor, separator, kName);
}
inline constexpr auto kVstProductString = vendorAndName(" ");
inline constexpr auto kAuDisplayName = vendorAndName(": ");
static_assert(sameText(kVstProductString.c_str(), "quellbrook Sorvel"));
static_assert(sameText(kAuDisplayName.c_str(), "quellbrook: Sorvel"));

// Four characters as one 32-bit code, first character in the high byte, as
// VST IDs and Audio Unit codes are read.
constexpr uint32_t fourCharCode(const char (&code)[5]) noexcept {
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
           (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

// VST 2.4: the unique ID hosts store in projects, and the version as one
// number with a decimal digit each for major, minor and patch (1.0.0 is 1000).
inline constexpr char kVstUniqueIdCode[] = "srvl";
inline constexpr uint32_t kVstUniqueId = fourCharCode(kVstUniqueIdCode);
static_assert(kVersionMinor < 10 && kVersionPatch < 10,
              "one decimal digit each in the VST version");
inline constexpr int32_t kVstVendorVersion =
    int32_t(kVersionMajor * 1000 + kVersionMinor * 100 + kVersionPatch * 10);

// Audio Unit v2: the component's registration and its version, major in the
// high 16 bits, then one byte each for minor and patch.
inline constexpr char kAuTypeCode[] = "aufx"; // an effect
inline constexpr char kAuSubtypeCode[] = "Srvl";
inline constexpr char kAuManufacturerCode[] = "Qlbk";
inline constexpr char kAuEntryPointName[] = "SorvelEntry";        // Component Manager
inline constexpr char kAuFactoryFunctionName[] = "SorvelFactory"; // AudioComponents entry
inline constexpr const char* kAuBundleExecutable = kName;
inline constexpr char kAuBundleIdentifier[] = "com.quellbrook.audiounit.Sorvel";
static_assert(kVersionMinor < 256 && kVersionPatch < 256, "one byte each in the component version");
inline constexpr uint32_t kAuComponentVersion =
    (kVersionMajor << 16) | (kVersionMinor << 8) | kVersionPatch;

// VST3: the class ID hosts store in projects, as the format's four 32-bit
// words, and the host's browser categories.
inline constexpr uint32_t kVst3ClassIdWords[4] = {0x499079CA, 0xA81F4E4B, 0x84E90557, 0x246577D6};
inline constexpr char kVst3SubCategories[] = "Fx|EQ";

// CLAP: the id hosts store in projects and the features their browsers sort
// by (the list ends in null, as the format reads it).
inline constexpr char kClapId[] = "quellbrook.sorvel";
inline constexpr const char* kClapFeatures[] = {"audio-effect", "equalizer", "stereo", nullptr};

// LV2: the plug-in's URI, which hosts store in projects; the key of the saved
// controls in the host's state store; the library inside the bundle folder.
inline constexpr char kLv2Uri[] = "urn:quellbrook:sorvel";
inline constexpr auto kLv2ControlsStateKey = joinText(kLv2Uri, "#", "controls");
static_assert(sameText(kLv2ControlsStateKey.c_str(), "urn:quellbrook:sorvel#controls"));
inline constexpr char kLv2BinaryName[] = "sorvel.so";

// macOS bundle identifiers (the Audio Unit's is above); cmake/MacOSBundles.cmake
// reads them from this file.
inline constexpr char kVstBundleIdentifier[] = "com.quellbrook.vst.Sorvel";

} // namespace sorvel::product
