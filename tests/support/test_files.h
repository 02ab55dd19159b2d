// Test files: WAV and raw sample files the host tests write and read.
#pragma once

#include <string>
#include <vector>

namespace sorvel::test {

bool fileExists(const std::string& path);

void writeWav(const std::string& path, const std::vector<float>& interleaved, int channels,
              int sampleRate);
void writeWav(const std::string& path, const std::vector<double>& interleaved, int channels,
              int sampleRate);

template <typename Sample> void writeRaw(const std::string& path, const std::vector<Sample>& data);
template <typename Sample> std::vector<Sample> readRaw(const std::string& path);

} // namespace sorvel::test
