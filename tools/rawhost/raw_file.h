// Raw interleaved stereo files: little-endian 32-bit floats, or 64-bit for
// double precision, with no header.
#pragma once

#include <string>
#include <vector>

namespace sorvel::rawhost {

constexpr int kChannels = 2;

// Throws HostError when the file cannot be read or ends inside a frame.
template <typename Sample> std::vector<Sample> readRaw(const std::string& path);

// Throws HostError when the file cannot be written whole.
template <typename Sample>
void writeRaw(const std::string& path, const std::vector<Sample>& samples);

} // namespace sorvel::rawhost
