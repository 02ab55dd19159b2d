/*
 * Gives the tests a clean directory per test, WAV and raw sample files, and a bitwise comparison
 * of rendered audio. The float and double overloads forward to one template each, and the choice
 * of overload also picks the WAV sample format. Raw files carry no header, so reader and writer
 * must agree on the sample type.
 */
#include "tests/vsthost/test_files.h"

#include "engine/bits.h"
#include "tools/sorvel/audio_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace sorvel::test {
namespace {

template <typename Sample>
void writeWavOf(const std::string& path, const std::vector<Sample>& interleaved, int channels,
                int sampleRate, cli::SampleFormat format) {
    // The writer takes a count of frames, not samples: 6 interleaved values in 2 channels are 3
    // frames. An exception from write skips commit.
    cli::AudioWriter writer(path, channels, sampleRate, format);
    writer.write(interleaved.data(), int64_t(interleaved.size() / size_t(channels)));
    writer.commit();
}

template <typename Sample>
long firstDifferenceOf(const std::vector<Sample>& a, const std::vector<Sample>& b) {
    // Vectors of unequal length count as different from index 0 on, even if one is a prefix of the
    // other.
    if (a.size() != b.size())
        return 0;
    // Comparing bits separates 0.0 from -0.0, and lets a NaN match an identical NaN, which ==
    // would not.
    for (size_t i = 0; i < a.size(); ++i)
        if (bitsOf(a[i]) != bitsOf(b[i]))
            return long(i);
    return -1;
}

} // namespace

std::string scratchDirectory() {
    // Null when no test is running, as in suite-level set-up; the name is then "suite".
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "suite";
    // Parameterised tests have slashes in their names, which would otherwise become nested
    // directories.
    for (char& c : name)
        if (c == '/')
            c = '_';
    // Inside this build's folder: two checkouts testing at once on one machine
    // must not write each other's files.
    const std::filesystem::path directory =
        std::filesystem::path(SORVEL_TEST_SCRATCH_ROOT) / ("sorvel-vsthost-" + name);
    // Clears what an earlier run left. A second call within the same test also wipes the first
    // call's files.
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    return directory.string();
}

bool fileExists(const std::string& path) {
    return std::filesystem::exists(path);
}

void writeWav(const std::string& path, const std::vector<float>& interleaved, int channels,
              int sampleRate) {
    writeWavOf(path, interleaved, channels, sampleRate, cli::SampleFormat::Float32);
}

void writeWav(const std::string& path, const std::vector<double>& interleaved, int channels,
              int sampleRate) {
    writeWavOf(path, interleaved, channels, sampleRate, cli::SampleFormat::Float64);
}

template <typename Sample> void writeRaw(const std::string& path, const std::vector<Sample>& data) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(data.data()),
               std::streamsize(data.size() * sizeof(Sample)));
}

template <typename Sample> std::vector<Sample> readRaw(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>()};
    // Rounds down to whole samples: 10 bytes read as float give 2 samples, and the last 2 bytes
    // are dropped.
    std::vector<Sample> data(bytes.size() / sizeof(Sample));
    std::copy(bytes.begin(), bytes.begin() + std::ptrdiff_t(data.size() * sizeof(Sample)),
              reinterpret_cast<char*>(data.data()));
    return data;
}

// The template bodies are visible only here, so other sources can link against just these two
// sample types.
template void writeRaw<float>(const std::string&, const std::vector<float>&);
template void writeRaw<double>(const std::string&, const std::vector<double>&);
template std::vector<float> readRaw<float>(const std::string&);
template std::vector<double> readRaw<double>(const std::string&);

long firstDifference(const std::vector<float>& a, const std::vector<float>& b) {
    return firstDifferenceOf(a, b);
}

long firstDifference(const std::vector<double>& a, const std::vector<double>& b) {
    return firstDifferenceOf(a, b);
}

} // namespace sorvel::test
