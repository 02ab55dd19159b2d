// Paths of the built tools and plug-ins, and scratch files for the tests.
#pragma once

#include <string>
#include <vector>

namespace sorvel::test {

// A fresh directory under the test temp dir, named after the running test.
std::string scratchDirectory();

bool fileExists(const std::string& path);

void writeWav(const std::string& path, const std::vector<float>& interleaved, int channels,
              int sampleRate);
void writeWav(const std::string& path, const std::vector<double>& interleaved, int channels,
              int sampleRate);

template <typename Sample> void writeRaw(const std::string& path, const std::vector<Sample>& data);
template <typename Sample> std::vector<Sample> readRaw(const std::string& path);

// Index of the first sample whose bits differ, or -1 when all are identical.
long firstDifference(const std::vector<float>& a, const std::vector<float>& b);
long firstDifference(const std::vector<double>& a, const std::vector<double>& b);

} // namespace sorvel::test
