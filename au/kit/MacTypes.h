// Stand-in for the basic Mac OS scalar types and the status codes the kit and
// the effect return. Values follow the published Mac OS headers.
#pragma once

#include <cstdint>

typedef uint8_t UInt8;
typedef int8_t SInt8;
typedef uint16_t UInt16;
typedef int16_t SInt16;
typedef uint32_t UInt32;
typedef int32_t SInt32;
typedef uint64_t UInt64;
typedef int64_t SInt64;
typedef float Float32;
typedef double Float64;
typedef unsigned char Boolean;
typedef UInt32 OSType;
typedef SInt32 OSStatus; // thrown as a status by the kit; caught by the entry dispatcher
typedef SInt16 OSErr;
typedef char** Handle;

enum : OSStatus {
    noErr = 0,
    paramErr = -50,
    memFullErr = -108,
    badComponentInstance = OSStatus(0x80008001u),
    badComponentSelector = OSStatus(0x80008002u),
};

// Four-character codes written as 'abcd' are multi-character int literals;
// this builds them from strings without relying on that extension.
constexpr OSType FourCharCode(const char (&code)[5]) {
    return (OSType(UInt8(code[0])) << 24) | (OSType(UInt8(code[1])) << 16) |
           (OSType(UInt8(code[2])) << 8) | OSType(UInt8(code[3]));
}
