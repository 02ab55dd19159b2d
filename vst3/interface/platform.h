// What differs between Windows and other systems in the VST3 binary
// interface: Windows lays identifiers out as COM GUIDs and uses COM's result
// codes, every other system the identifier's words from the high byte and
// small negative and positive result codes.
#pragma once

#include <cstdint>

namespace vst3abi {

#if defined(_WIN32)
// Byte i of an identifier is byte kUidByteOrder[i] of its four words read
// from the high byte: the first word and the two halves of the second little
// endian, the rest as written.
inline constexpr int kUidByteOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
inline constexpr int32_t kNoInterface = int32_t(0x80004002u);
inline constexpr int32_t kInvalidArgument = int32_t(0x80070057u);
inline constexpr int32_t kNotImplemented = int32_t(0x80004001u);
inline constexpr int32_t kInternalError = int32_t(0x80004005u);
inline constexpr int32_t kNotInitialized = int32_t(0x8000FFFFu);
inline constexpr int32_t kOutOfMemory = int32_t(0x8007000Eu);
#else
inline constexpr int kUidByteOrder[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
inline constexpr int32_t kNoInterface = -1;
inline constexpr int32_t kInvalidArgument = 2;
inline constexpr int32_t kNotImplemented = 3;
inline constexpr int32_t kInternalError = 4;
inline constexpr int32_t kNotInitialized = 5;
inline constexpr int32_t kOutOfMemory = 6;
#endif
inline constexpr int32_t kResultOk = 0;
inline constexpr int32_t kResultTrue = kResultOk;
inline constexpr int32_t kResultFalse = 1;

} // namespace vst3abi
